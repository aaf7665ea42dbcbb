// The pictures of the page labels: the marketers' logos, the product pictures of the JQX label and
// the marks of the Edeka label, drawn as shapes so they stay sharp at any printer's resolution.
#pragma once

#include "framework/reports/reportelements.h"

enum class TLabelPicture {
    KvrLogo, BorecLogo, VinskLogo,
    RedPepper, YellowPepper, OrangePepper, BicolourPepper, RamiroPepper, Radish, TricolourPepper, Tomato, Melon,
    Certificate, Ohne,
};

// Paints the picture centred in the rectangle, as large as its proportions allow.
TReportPaint::Painter LabelPicture(TLabelPicture picture);
