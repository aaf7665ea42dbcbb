// The main window's commands as data: every menu, item, action and shortcut button, its text
// number, what it opens and what it sets on the screen before the show.
#pragma once

#include <QString>
#include <vector>

enum class CommandKind {
    Menu,        // a top-level menu or a submenu; its items name it as parent
    Separator,
    Single,      // one window kept in its global instance, cleared when it is destroyed
    NewWindow,   // a new window each time
    Modal,       // created once, shown modally
    Send,        // a delivery note through OpenSend (CardType, MarketerCode)
    WebReport,   // a server-side web report; `screen` names its action
    PageReport,  // a local page report through the criteria dialog; `screen` is the report screen
    Link,        // an outside address: `screen` is its installation setting, `path` what follows
    Own,         // a command of the command table itself (portal, help, mail, ...)
    External,    // a command of the main window that the window hands in (season, exit, ...);
                 // `screen`, when given, must be registered too
    Inert,       // a picture, or an item that is never enabled
};

// Where a value comes from when the command runs.
enum class ValueFrom { Number, Text, UserCode, AYear, Lang, Today, UserInfo };

struct CommandValue {
    ValueFrom from = ValueFrom::Number;
    int number = 0;   // the number, or the text number for Text
};

// A creation argument of the screen's constructor ("MarketerCode", "Status", "UseQuorvane", ...).
struct CommandArg {
    QString name;
    CommandValue value;
};

// What a command sets on its screen before the show, also when the screen was already open.
struct CommandPreset {
    enum Kind {
        Field,    // the screen's property `name`
        Control,  // the property `name` of the screen's child `target`
        Call,     // the screen's invokable method `name`
        Items,    // the combo box `target` holds one item: the text numbered `value`
        Param,    // the parameter `name` of the screen's dataset `target`
        Reopen,   // the screen's dataset `target` is closed, attached, opened and detached
        Name,     // the screen's component name := `target`
    };
    Kind kind;
    QString target = {};
    QString name = {};
    CommandValue value = {};
};

enum CommandFlag : unsigned {
    StartsHidden = 1,      // hidden in the form description
    NeverEnabled = 2,      // disabled in the form description and never enabled
    AlertFirst = 4,        // a desktop alert (texts 545 and 546) before the screen
    FreeFirst = 8,         // the open instance is freed and made anew
    KeepNewest = 16,       // a new window each time, the newest kept as the global instance
    SetsMarketer = 32,     // CurrentMarketerCode := the MarketerCode argument first
    LinkedToAction = 64,   // the item takes its action's caption, visibility and enabled state
    OwnCaption = 128,      // ... but keeps its own caption
    Picture = 256,         // shows a picture
    Popup = 512,           // an item of the right-click menu
    Button = 1024,         // a shortcut button on the top panel
    AddressHint = 2048,    // a link whose hint is the address it opens
    ActionOnly = 4096,     // an action of ActionList1 with no item: screens run it by its name
};

struct CommandRow {
    QString parent = {};       // the menu it stands in; empty: a top-level menu of MainMenu1
    QString item = {};         // component name
    int tag = 0;               // text number
    QString caption = {};      // Hebrew
    CommandKind kind = CommandKind::Separator;
    QString handler = {};      // the click handler; its action in ActionList1 is named without "Execute"
    QString screen = {};       // registry class name (see CommandKind for the other kinds)
    std::vector<CommandArg> args = {};
    std::vector<CommandPreset> presets = {};
    unsigned flags = 0;
    QString instance = {};     // the global instance's name when it is not the class name
    QString path = {};         // for links: what follows the address of the setting
    QString hint = {};
    int messageFirst = 0;      // a text shown in a message box before the screen
    QString shortcut = {};
    // Installation settings the command needs; without one it is disabled, saying which.
    std::vector<const char*> needs = {};
};

// Every row in menu order: a menu comes before its items.
const std::vector<CommandRow>& commandRows();
// The action of ActionList1 that a handler belongs to; empty when it has none.
QString actionOfHandler(const QString& handler);
