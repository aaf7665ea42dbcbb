// What the delivery-note window's files share: the card types' catalogues and a pending edit
// posted.
#pragma once

#include "framework/db/dataset.h"
#include "framework/ui/questions.h"

// Card types whose lines name the marketer's own catalogue.
inline bool marketerType(int cardType)
{
    return cardType == 3 || cardType == 10 || cardType == 11;
}

// Card types whose lines name the marketer's external products.
inline bool externalProducts(int cardType)
{
    return cardType == 3 || cardType == 10;
}

inline void postPending(TDataSet& rows)
{
    if (rows.isEditing())
        rows.Post();
}
