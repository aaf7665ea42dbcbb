/*
 * Builds a message box sized from its font and text, and turns a caller's request into a Question.
 * There are two separate paths: BiDiMessageDlg and BiDiMessageDlgPosHelp only fill in a Question
 * and return what questions().ask gives, while CreateBiDiMessageDialog makes the actual form. On
 * the form, a click ends the box with the result stored in the button's table row, Esc goes
 * through the remembered cancel button, and the close box answers by itself. One table of buttons
 * drives the measuring, the order on screen, the captions and the results, so those steps always
 * agree on which buttons exist.
 */
#include "bidimessagedlg.h"
#include "tvdialogfrm.h"
#include "../session/globals.h"
#include "../texts/langstrings.h"
#include "../ui/opener.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {
struct ButtonRow {
    TMsgDlgBtn member;
    const char16_t* name;
    const char16_t* caption;
    int result;   // mrNone: the button does not close the box
};
// Left to right in this order.
constexpr ButtonRow kButtonRows[] = {
    {mbYes, u"Yes", u"&כן", mrYes},
    {mbNo, u"No", u"&לא", mrNo},
    {mbOK, u"OK", u"אשור", mrOk},
    {mbCancel, u"Cancel", u"ביטול", mrCancel},
    {mbAbort, u"Abort", u"&בטל", mrAbort},
    {mbRetry, u"Retry", u"&נסה שוב", mrRetry},
    {mbIgnore, u"Ignore", u"&התעלם", mrIgnore},
    {mbAll, u"All", u"&הכל", mrAll},
    {mbNoToAll, u"NoToAll", u"לא להכל", mrNoToAll},
    {mbYesToAll, u"YesToAll", u"כן להכל", mrYesToAll},
    {mbHelp, u"Help", u"&עזרה", mrNone},
};
constexpr std::size_t kButtonKinds = std::size(kButtonRows);

// Returns the first choice that is in the set, so the order of the list is the priority. Zero
// means none was found, and as no table row has member zero, no button is then picked.
TMsgDlgBtn firstPresent(TMsgDlgButtons buttons, std::initializer_list<TMsgDlgBtn> choices)
{
    for (TMsgDlgBtn b : choices)
        if (buttons & b)
            return b;
    return TMsgDlgBtn(0);
}

TMsgDlgBtn defaultMember(TMsgDlgButtons buttons)
{
    return firstPresent(buttons, {mbOK, mbYes, mbRetry});
}

// With Yes and No, Esc means No while defaultMember picks Yes. With OK alone, the same button
// serves both. A set such as Abort, Retry and Ignore gives zero.
TMsgDlgBtn cancelMember(TMsgDlgButtons buttons)
{
    return firstPresent(buttons, {mbCancel, mbNo, mbOK});
}

// Another language than Hebrew reads the box in the standard dialog's words.
bool hebrew()
{
    return Lang <= 1;
}

QString titleOf(TMsgDlgType type)
{
    // The text number is the language times 10000 plus the offset, so language 2 reads 20000 +
    // kTitleText. Languages 0 and 1 both read the block at 10000.
    if (type == mtCustom)   // the program's title
        return LoadLangString((hebrew() ? 1 : Lang) * 10000 + kTitleText);
    if (!hebrew())
        return TTvDialogFrm::title(type, Lang);
    switch (type) {
    case mtWarning: return u"אזהרה"_s;
    case mtError: return u"שגיאה"_s;
    case mtInformation: return u"מידע"_s;
    case mtConfirmation: return u"אשר"_s;
    case mtCustom: break;
    }
    return {};
}

QString captionOf(const ButtonRow& row)
{
    if (hebrew())
        return QString::fromUtf16(row.caption);
    // The standard dialog's table has no Help row, so buttonCaption would return an empty text for
    // it.
    if (row.member == mbHelp)
        return u"&Help"_s;
    return TTvDialogFrm::buttonCaption(row.member, Lang);
}

// The system's multiply-divide: the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c)
{
    // Widened before multiplying so the product cannot overflow an int. Adding c to the doubled
    // product rounds it: mulDiv(10, 7, 4) is (140 + 4) / 8 = 18, for an exact 17.5.
    const long long product = 1LL * a * b;
    return int((2 * product + c) / (2LL * c));
}

int captionWidth(std::size_t kind, const QFontMetrics& metrics)
{
    // Measured once per run for each of the two sets of captions.
    static std::array<std::array<int, kButtonKinds>, 2> measured{};
    auto& widths = measured[hebrew() ? 0 : 1];
    // Zero marks a caption not yet measured. A stored width is at least 8, so it cannot be
    // mistaken for that.
    if (widths[kind] == 0) {
        QString shown = captionOf(kButtonRows[kind]);
        // The ampersand only marks the shortcut letter and is not drawn, so it must not count
        // towards the width.
        shown.remove(u'&');
        widths[kind] = metrics.horizontalAdvance(shown) + 8;
    }
    return widths[kind];
}

QScreen* screenOf(const QWidget& widget)
{
    return widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
}
} // namespace

TMessageForm::TMessageForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)
{
    setObjectName(u"MessageForm"_s);
    setAttribute(Qt::WA_QuitOnClose, false);
}

void TMessageForm::place(int x, int y)
{
    // Centring uses the form's current size, so the size must be set before this is called. If
    // just one coordinate is negative, the form keeps its present position on that axis.
    if (x < 0 && y < 0) {
        if (const QScreen* screen = screenOf(*this))
            move(screen->geometry().center() - rect().center());
        return;
    }
    move(x >= 0 ? x : pos().x(), y >= 0 ? y : pos().y());
}

void TMessageForm::reject()
{
    // Clicking rather than calling done() gives Esc the button's own result, for example mrNo in a
    // Yes/No box. Without a cancel button Esc does nothing and the box stays open.
    if (m_cancelButton)
        m_cancelButton->click();
}

void TMessageForm::closeEvent(QCloseEvent* event)
{
    // The close box does not go through m_cancelButton: it gives mrCancel even when the set has no
    // Cancel button.
    done(mrCancel);
    event->accept();
}

std::unique_ptr<TMessageForm> CreateBiDiMessageDialog(const QString& msg, TMsgDlgType dlgType,
                                                      TMsgDlgButtons buttons)
{
    auto form = std::make_unique<TMessageForm>();
    form->setFont(QApplication::font("QMessageBox"));
    form->setLayoutDirection(QGuiApplication::layoutDirection());

    const QFontMetrics metrics(form->font());
    // The mean width of the 52 Latin letters is the horizontal unit. The sizes below are quarters
    // of it across and eighths of the font height down, so the whole box grows with the font.
    const int avgWidth =
        metrics.horizontalAdvance(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s) / 52;
    const int avgHeight = metrics.height();
    const int horzMargin = mulDiv(8, avgWidth, 4);
    const int vertMargin = mulDiv(8, avgHeight, 8);
    const int horzSpacing = mulDiv(10, avgWidth, 4);
    const int vertSpacing = mulDiv(10, avgHeight, 8);
    const int buttonHeight = mulDiv(14, avgHeight, 8);
    const int buttonSpacing = mulDiv(4, avgWidth, 4);
    int buttonWidth = mulDiv(50, avgWidth, 4);
    int buttonCount = 0;
    for (std::size_t kind = 0; kind < kButtonKinds; ++kind) {
        if (buttons & kButtonRows[kind].member) {
            // All buttons share one width, that of the widest caption present, but never less than
            // the starting width.
            buttonWidth = std::max(buttonWidth, captionWidth(kind, metrics));
            ++buttonCount;
        }
    }

    const QScreen* screen = screenOf(*form);
    const int maxTextWidth = screen ? screen->geometry().width() / 2 : 640;
    // The rectangle's zero height does not limit the result: the text wraps at maxTextWidth and
    // the returned height covers all its lines.
    const QRect textRect = metrics.boundingRect(QRect(0, 0, maxTextWidth, 0),
                                                Qt::TextWordWrap | Qt::TextExpandTabs, msg);
    const bool hasIcon = dlgType != mtCustom;
    int iconTextWidth = textRect.width();
    int iconTextHeight = textRect.height();
    if (hasIcon) {
        iconTextWidth += horzSpacing + 32;
        iconTextHeight = std::max(iconTextHeight, 32);
    }
    // Spacing falls only between buttons: three of width 75 with spacing 6 need 3 * 75 + 2 * 6 =
    // 237.
    const int groupWidth =
        buttonCount ? buttonCount * buttonWidth + buttonSpacing * (buttonCount - 1) : 0;
    const int clientWidth = std::max(iconTextWidth, groupWidth) + 2 * horzMargin;
    const int clientHeight = iconTextHeight + vertSpacing + buttonHeight + 2 * vertMargin;
    form->setFixedSize(clientWidth, clientHeight);
    form->place(-1, -1);
    form->setWindowTitle(titleOf(dlgType));

    if (hasIcon) {
        // Indexed by the dialog type. There is no entry for mtCustom, so the hasIcon test must
        // guard this lookup.
        static constexpr QStyle::StandardPixmap kIcons[] = {
            QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
            QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
        auto* image = new QLabel(form.get());
        image->setObjectName(u"Image"_s);
        image->setPixmap(form->style()->standardIcon(kIcons[dlgType]).pixmap(32, 32));
        image->setGeometry(form->width() - horzMargin - 32, vertMargin, 32, 32);
    }

    auto* message = new QLabel(form.get());
    message->setObjectName(u"Message"_s);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    message->setText(msg);
    // Without an icon this is just the margin; with one it adds the icon's 32 pixels and the
    // spacing. Mirrored for right to left, the text ends exactly horzSpacing before the icon.
    int messageLeft = horzMargin + iconTextWidth - textRect.width();
    if (message->layoutDirection() == Qt::RightToLeft)
        messageLeft = clientWidth - messageLeft - textRect.width();
    message->setGeometry(messageLeft, vertMargin, textRect.width(), textRect.height());

    const TMsgDlgBtn defaultButton = defaultMember(buttons);
    const TMsgDlgBtn cancelButton = cancelMember(buttons);
    int x = (clientWidth - groupWidth) / 2;
    const int top = vertMargin + iconTextHeight + vertSpacing;
    TMessageForm* box = form.get();
    for (const ButtonRow& row : kButtonRows) {
        if (!(buttons & row.member))
            continue;
        auto* button = new QPushButton(captionOf(row), box);
        button->setObjectName(QString::fromUtf16(row.name));
        button->setGeometry(x, top, buttonWidth, buttonHeight);
        x += buttonWidth + buttonSpacing;
        button->setDefault(row.member == defaultButton);
        if (row.member == defaultButton)
            button->setFocus();
        if (row.member == cancelButton)
            box->m_cancelButton = button;
        const int result = row.result;
        if (result == mrNone) {
            // The help file is read at the click, so it may be set after the box is built. With
            // none set the click does nothing, and the box stays open either way.
            QObject::connect(button, &QPushButton::clicked, box, [box] {
                if (!box->helpFile().isEmpty())
                    opener().openUrl(QUrl::fromLocalFile(box->helpFile()));
            });
        } else {
            QObject::connect(button, &QPushButton::clicked, box, [box, result] { box->done(result); });
        }
    }
    return form;
}

int BiDiMessageDlgPosHelp(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                          int helpCtx, int x, int y, const QString& helpFile)
{
    Question question;
    question.box = QuestionBox::MessageForm;
    question.type = dlgType;
    question.text = msg;
    question.buttons = buttons;
    question.defaultButton = defaultMember(buttons);
    question.caption = titleOf(dlgType);
    question.helpContext = helpCtx;
    question.helpFile = helpFile;
    question.x = x;
    question.y = y;
    return questions().ask(question);
}

int BiDiMessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx)
{
    return BiDiMessageDlgPosHelp(msg, dlgType, buttons, helpCtx, -1, -1, QString());
}
