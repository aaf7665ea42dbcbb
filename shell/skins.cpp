/*
 * Switches the whole application between a table of colour sets and the platform's own look.
 * ApplySkin searches the table by name, builds a palette and a style sheet from the row found and
 * installs both over the Fusion style. A name that isn't in the table leads back to the platform
 * style. Two function-level statics carry the state between calls: the platform style's name,
 * which has to be read before the first style change, and the name of the skin in force.
 */
#include "skins.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace {
// One row of the table. The colours are "#rrggbb" texts, turned into QColor when the skin is
// applied or put straight into the style sheet.
struct Skin {
    const char* name;
    const char* window;     // dialogs and panels
    const char* base;       // edit boxes and grids
    const char* text;
    const char* highlight;  // selection and the menu bar's hovered item
    const char* panelTop;   // the main window's button panel, top to bottom
    const char* panelBottom;
    const char* bar;        // menu bar and status bar
};

// The names are keys as well as captions and are compared with their case: "notes leather
// (internal)" and "Notes Leather (internal)" are two entries that share the same colours.
// SkinNames keeps the order of the rows.
const Skin kSkins[] = {
    {"jeans (internal)", "#dfe6ef", "#ffffff", "#1b2633", "#3b5b87", "#c9d6e8", "#9fb5d3", "#e7edf5"},
    {"notes leather (internal)", "#efe4d2", "#fffaf2", "#3a2814", "#8b5a2b", "#e2c9a3", "#c89f6e", "#f4ebdc"},
    {"notes plastic (internal)", "#eef2e6", "#ffffff", "#25301a", "#6b8e23", "#dfe8cc", "#bccf99", "#f3f6ee"},
    {"windows 10 (internal)", "#f0f0f0", "#ffffff", "#000000", "#0078d7", "#ffffff", "#e5eaf1", "#ffffff"},
    {"air (internal)", "#f4f8fc", "#ffffff", "#102030", "#4aa3df", "#ffffff", "#d8e8f6", "#fafcfe"},
    {"black box (internal)", "#2b2b2b", "#1e1e1e", "#e6e6e6", "#ff8c00", "#3a3a3a", "#242424", "#323232"},
    {"clean card (internal)", "#fafafa", "#ffffff", "#202020", "#2d89ef", "#ffffff", "#eeeeee", "#ffffff"},
    {"material dark (internal)", "#263238", "#1e272c", "#eceff1", "#26a69a", "#37474f", "#263238", "#2e3c43"},
    {"mint (internal)", "#eaf7f0", "#ffffff", "#173326", "#2e9e6b", "#d5f0e2", "#a9dfc3", "#f2fbf6"},
    {"sapphire (internal)", "#e4ebf5", "#ffffff", "#0f203d", "#1f4e9c", "#cddbf0", "#94b0dc", "#edf2f9"},
    {"snow leopard (internal)", "#e8e8e8", "#ffffff", "#1a1a1a", "#3875d7", "#f6f6f6", "#cfcfcf", "#ededed"},
    {"Beijing Ext (internal)", "#f5ece1", "#fffdf9", "#3b1a0e", "#b22222", "#f0d9bf", "#dfb588", "#f8f1e9"},
    {"Notes Leather (internal)", "#efe4d2", "#fffaf2", "#3a2814", "#8b5a2b", "#e2c9a3", "#c89f6e", "#f4ebdc"},
};

QString& platformStyleName()
{
    // Initialised once, at the first call. A first call after a skin had set Fusion would remember
    // Fusion as the platform style.
    static QString name = QApplication::style() ? QApplication::style()->name() : QString();
    return name;
}

QString& current()
{
    static QString name = kNoSkin;
    return name;
}

QPalette paletteOf(const Skin& s)
{
    const QColor window(QString::fromLatin1(s.window));
    const QColor base(QString::fromLatin1(s.base));
    const QColor text(QString::fromLatin1(s.text));
    const QColor highlight(QString::fromLatin1(s.highlight));
    // Lightness runs from 0 to 255. "#2b2b2b" has 43 and counts as dark, "#f0f0f0" has 240 and
    // counts as light. The choices below depend on it, since shades that stand out on a light
    // window would vanish on a dark one.
    const bool dark = window.lightness() < 100;
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    // Every second grid row differs slightly from the base: lighter than the edit background in a
    // dark skin, near the window colour in a light one.
    p.setColor(QPalette::AlternateBase, dark ? base.lighter(130) : window.lighter(104));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, dark ? window.lighter(140) : QColor(255, 255, 225));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dark ? text.darker(160) : text.lighter(300));
    p.setColor(QPalette::Link, highlight);
    // The calls above without a group set the colour for all groups, the disabled one included, so
    // these must follow them or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::WindowText, dark ? text.darker(180) : QColor(140, 140, 140));
    p.setColor(QPalette::Disabled, QPalette::Text, dark ? text.darker(180) : QColor(140, 140, 140));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, dark ? text.darker(180) : QColor(140, 140, 140));
    return p;
}

QString styleSheetOf(const Skin& s)
{
    const QString highlight = QString::fromLatin1(s.highlight);
    // The status texts are red, a lighter red where the bar is dark.
    const QString statusText = QColor(QString::fromLatin1(s.bar)).lightness() < 100 ? u"#ff7b7b"_s : u"#c00000"_s;
    // The selectors go by object name, so other tool bars, menus and status bars keep the
    // palette's look, and renaming a widget of the main window loses its rules. %1 and %2 are the
    // panel's gradient, %3 the highlight, %4 the bar and %5 the status text.
    return uR"(
QMainWindow#MainFrm QToolBar#sPanel1 {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);
    border: none; border-bottom: 1px solid %3; padding: 3px; spacing: 4px;
}
QMenuBar#MainMenu1 { background: %4; border-bottom: 1px solid %3; }
QMenuBar#MainMenu1::item { padding: 4px 10px; background: transparent; }
QMenuBar#MainMenu1::item:selected { background: %3; color: white; border-radius: 3px; }
QStatusBar#StatusBar1 { background: %4; border-top: 1px solid %2; }
QStatusBar#StatusBar1 QLabel { padding: 0 8px; color: %5; font-weight: bold; }
QStatusBar#StatusBar1::item { border: none; border-left: 1px solid %2; }
)"_s.arg(QString::fromLatin1(s.panelTop), QString::fromLatin1(s.panelBottom), highlight,
          QString::fromLatin1(s.bar), statusText);
}
} // namespace

QStringList SkinNames()
{
    QStringList names;
    for (const Skin& s : kSkins)
        names << QString::fromLatin1(s.name);
    return names;
}

void ApplySkin(const QString& name)
{
    // Read before anything else, while the platform style is still in place at the first call.
    const QString platform = platformStyleName();
    for (const Skin& s : kSkins) {
        if (name != QLatin1StringView(s.name))
            continue;
        // One drawing style under every palette, so the skins differ only in their colours.
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
        // The palette follows setStyle, because changing the style can reset the application's
        // palette.
        QApplication::setPalette(paletteOf(s));
        qApp->setStyleSheet(styleSheetOf(s));
        current() = name;
        return;
    }
    // If the platform style is unknown or can't be created, the style in force stays and just the
    // palette and the sheet change.
    if (QStyle* style = platform.isEmpty() ? nullptr : QStyleFactory::create(platform))
        QApplication::setStyle(style);
    QApplication::setPalette(QApplication::style()->standardPalette());
    // Without a skin the main window's status bar shows its own aqua.
    qApp->setStyleSheet(u"QStatusBar#StatusBar1 { background: #00ffff; }"_s);
    // An unknown name is recorded as "None" too, so CurrentSkin tells what is shown and not what
    // was asked for.
    current() = kNoSkin;
}

QString CurrentSkin()
{
    return current();
}
