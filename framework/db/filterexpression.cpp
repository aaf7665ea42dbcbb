/*
 * Turns a filter text such as [Year] = 2024 AND Name LIKE 'a*' into a tree once and then tests
 * rows against it. parse() builds the tree with field names only; bind() finds the fields in a row
 * source and converts the literals to what those fields compare with; matches() walks the tree for
 * one row. The calls must come in that order: matches() throws when bind() was skipped, except for
 * a blank filter, which accepts every row. Mistakes in the text are raised as TDbError with their
 * position.
 */
#include "filterexpression.h"
#include "dberror.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace FilterDetail {

// Like and NotLike are settled in evalTest and do not go through applyOp.
enum class Op : uint8_t { Eq, Ne, Lt, Gt, Le, Ge, Like, NotLike };

struct Literal {
    enum Kind : uint8_t { Number, Text, Date, Bool, Null } kind = Null;
    bool isInt = false;     // Number: written without a fraction and fits in 64 bits
    bool flag = false;      // Bool: the value; Date: a time of day was written
    // A date counts from Julian day 0, not from 1970 as DbDateTime does, so the two counts must
    // not be mixed.
    qint64 integer = 0;     // Number when isInt; Date: wall-clock msecs
    double real = 0;        // Number, always
    QString text;           // Text
};

// The positions are kept so that an error found at binding, after parsing has ended, can still
// point into the text.
struct Condition {
    QString field;
    qsizetype fieldPos = 0;
    Op op = Op::Eq;
    Literal value;
    qsizetype valuePos = 0;
    qsizetype valueLength = 0;
};

// Nodes name each other by index because the vectors move their contents as they grow. A = 1 OR B
// = 2 OR C = 3 is one Or node with count 3, whose first is the start of three neighbouring entries
// in Program::children.
struct Node {
    enum Kind : uint8_t { Test, And, Or, Not } kind;
    int first;   // Test: condition; Not: child node; And/Or: first entry in Program::children
    int count;   // And/Or: number of children
};

struct Program {
    QString text;
    // In the order the comparisons stand in the text; Bound::tests has the same order, so one
    // index serves both.
    std::vector<Condition> conditions;
    std::vector<Node> nodes;
    std::vector<int> children;
    // Stays -1 when the text is blank.
    int root = -1;
};

// A LIKE pattern cut at its wildcards once, so a row costs a few case-insensitive searches.
struct LikePattern {
    std::vector<QString> parts;   // the text between wildcards; empty runs dropped
    bool wildcard = false;
    bool anchoredStart = true;
    bool anchoredEnd = true;

    explicit LikePattern(const QString& pattern = {})
    {
        // There is at least one piece from the start, so front() and back() are valid even for an
        // empty pattern. "ab*c%" gives "ab", "c" and an empty last piece: anchored at the start,
        // open at the end, with two parts.
        std::vector<QString> pieces(1);
        for (const QChar ch : pattern) {
            if (ch == u'*' || ch == u'%')
                pieces.emplace_back();
            else
                pieces.back() += ch;
        }
        wildcard = pieces.size() > 1;
        anchoredStart = !pieces.front().isEmpty();
        anchoredEnd = !pieces.back().isEmpty();
        // Without a wildcard the single piece is kept even when empty, because matches() reads
        // parts.front(); the pattern '' then accepts only empty text. A lone "*" leaves no parts
        // and accepts everything.
        for (QString& piece : pieces)
            if (!piece.isEmpty() || !wildcard)
                parts.push_back(std::move(piece));
    }

    bool matches(QStringView value) const
    {
        if (!wildcard)
            return value.compare(parts.front(), Qt::CaseInsensitive) == 0;
        // from and end close in on the middle of the value: the head moves from forward, the tail
        // moves end back, and the remaining parts must be found between them in order.
        qsizetype from = 0;
        qsizetype end = value.size();
        size_t first = 0;
        size_t last = parts.size();
        if (anchoredStart) {
            if (!value.startsWith(parts.front(), Qt::CaseInsensitive))
                return false;
            from = parts.front().size();
            first = 1;
        }
        if (anchoredEnd) {
            const QString& tail = parts.back();
            // The tail may not reuse characters the head already took.
            if (end - from < tail.size() || !value.endsWith(tail, Qt::CaseInsensitive))
                return false;
            end -= tail.size();
            --last;
        }
        const QStringView body = value.first(end);
        // Taking the earliest hit leaves the most room for later parts, so no backtracking is
        // needed. "a*b*c" against "axbxc" searches "axbx" from 1, finds "b" at 2 and is done.
        for (size_t i = first; i < last; ++i) {
            const qsizetype at = body.indexOf(parts[i], from, Qt::CaseInsensitive);
            if (at < 0)
                return false;
            from = at + parts[i].size();
        }
        return true;
    }
};

// A condition with its literal already in the form the field's values compare with.
struct Test {
    // Chosen by the field's storage rather than by how the literal was written: '5' against an
    // integer field is a Number. LIKE and NULL are the exceptions, having kinds of their own.
    enum Kind : uint8_t { IsNull, Number, Bool, Date, Text, Like } kind = IsNull;
    Op op = Op::Eq;
    bool isInt = false;
    bool flag = false;
    int field = -1;
    qint64 integer = 0;
    double real = 0;
    QString text;
    LikePattern like;
};

// What binding adds, held apart from Program so that the parsed tree stays unchanged when the
// expression is bound to another source.
struct Bound {
    std::vector<Test> tests;
};

} // namespace FilterDetail

using namespace FilterDetail;

namespace {

// Parser and evaluation both recurse, so this limits the stack they use. Parentheses and NOTs
// count towards it.
constexpr int maxDepth = 200;
constexpr qint64 msPerDay = 86400000;
// 100000000000 * 86400000 is 8.64e18, below the 64-bit limit of about 9.22e18.
constexpr qint64 maxJulianDay = 100000000000LL;   // keeps day * msPerDay inside 64 bits
constexpr int unordered = 2;                       // compare result for NaN: every operator is false

// Shortens text for a message. A cut that would split a surrogate pair moves back by one, so no
// half character is shown; limit must be at least 1.
QString shownText(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype cut = limit;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + u"…"_s;
}

// pos counts UTF-16 units from 0, while the message counts from 1.
[[noreturn]] void fail(const QString& text, const QString& what, qsizetype pos)
{
    // One arg() call: the filter's own text may contain "%1".
    throw TDbError(u"Filter \"%1\": %2 at position %3"_s.arg(shownText(text, 200), what,
                                                              QString::number(pos + 1)));
}

// ASCII digits only: QChar::isDigit also accepts those of other scripts, which subtracting '0' in
// parseDate would misread.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A lone surrogate is returned as it is with width 1, so a caller stepping by width moves forward
// even through malformed text.
char32_t codePointAt(const QString& s, qsizetype i, int& width)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        width = 2;
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    }
    width = 1;
    return c.unicode();
}

// Text pasted from Hebrew screens carries direction marks between the words.
bool isBlank(char32_t c)
{
    // Left-to-right and right-to-left marks, the embedding and isolate controls, and the byte
    // order mark. They are skipped between tokens only; inside a quoted string they remain part of
    // the value.
    return QChar::isSpace(c) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

bool isNameStart(char32_t c) { return c == u'_' || QChar::isLetter(c); }
// Combining marks, such as Hebrew vowel points, and digits may continue a name but not start one.
bool isNamePart(char32_t c) { return isNameStart(c) || QChar::isNumber(c) || QChar::isMark(c); }

// Digits with an optional '-' and fraction, as the filter and quoted numbers write them.
bool parseNumber(QStringView s, bool& isInt, qint64& integer, double& real)
{
    bool ok = false;
    // "42" sets both integer and real. "4.5", or a whole number beyond 64 bits, sets only real in
    // a useful way, and integer must then not be read.
    integer = s.toLongLong(&ok);
    if (ok) {
        isInt = true;
        real = double(integer);
        return true;
    }
    isInt = false;
    real = s.toDouble(&ok);
    return ok && std::isfinite(real);
}

// yyyy-m-d or m/d/yyyy, then optionally h:nn[:ss] with AM/PM; as wall-clock msecs.
bool parseDate(QStringView s, qint64& msecs, bool& hasTime)
{
    s = s.trimmed();
    qsizetype i = 0;
    // Fails when one more digit follows the allowed count, so a five-digit year is not read as
    // four digits and a remainder.
    const auto number = [&](int minDigits, int maxDigits, int& out) {
        int count = 0;
        out = 0;
        while (i < s.size() && count < maxDigits && isDigit(s[i])) {
            out = out * 10 + (s[i].unicode() - u'0');
            ++i;
            ++count;
        }
        return count >= minDigits && !(i < s.size() && isDigit(s[i]));
    };
    const auto skip = [&](char16_t c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    int year, month, day, first;
    if (!number(1, 4, first))
        return false;
    // i started at 0, so it still equals the number of digits read, and that picks the layout:
    // four digits and "-" are a year, one or two and "/" a month. 3/4/2024 is the 4th of March.
    if (i == 4 && skip(u'-')) {
        year = first;
        if (!number(1, 2, month) || !skip(u'-') || !number(1, 2, day))
            return false;
    } else if (i <= 2 && skip(u'/')) {
        month = first;
        if (!number(1, 2, day) || !skip(u'/') || !number(4, 4, year))
            return false;
    } else {
        return false;
    }
    int hour = 0, minute = 0, second = 0;
    hasTime = i < s.size();
    if (hasTime) {
        if (!skip(u'T')) {
            const qsizetype gap = i;
            while (i < s.size() && s[i].isSpace())
                ++i;
            // Without the "T", at least one space must separate date and time.
            if (i == gap)
                return false;
        }
        // The hour may have one digit but the minutes need two, so 9:05 is a time and 9:5 is not.
        if (!number(1, 2, hour) || !skip(u':') || !number(2, 2, minute))
            return false;
        // A second colon must be followed by two digits. A fraction of a second is not accepted;
        // it would be left over as a suffix and refused.
        if (skip(u':') && !number(2, 2, second))
            return false;
        while (i < s.size() && s[i].isSpace())
            ++i;
        const QStringView suffix = s.sliced(i);
        const bool am = suffix.compare(u"AM", Qt::CaseInsensitive) == 0;
        const bool pm = suffix.compare(u"PM", Qt::CaseInsensitive) == 0;
        if (!suffix.isEmpty() && !am && !pm)
            return false;
        if (am || pm) {
            if (hour < 1 || hour > 12)
                return false;
            // 12 % 12 is 0, so 12 AM becomes 0 and 12 PM becomes 12; 3 PM becomes 15.
            hour = hour % 12 + (pm ? 12 : 0);
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return false;
    msecs = date.toJulianDay() * msPerDay + ((hour * 60 + minute) * 60 + second) * 1000;
    return true;
}

// Expects the count that parseDate and valueDate make, from Julian day 0. Negative counts step
// back a day so that the time of day stays positive.
QString formatDate(qint64 msecs, bool withTime)
{
    qint64 day = msecs / msPerDay;
    qint64 rest = msecs % msPerDay;
    if (rest < 0) {
        rest += msPerDay;
        --day;
    }
    const QDate date = QDate::fromJulianDay(day);
    if (!withTime)
        return date.toString(u"yyyy-MM-dd");
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(rest));
    return date.toString(u"yyyy-MM-dd ")
        + time.toString(time.msec() ? u"HH:mm:ss.zzz" : u"HH:mm:ss");
}

// Writes an unquoted literal much as valueText writes a stored value, so Code = 5 finds a text
// field holding "5".
QString literalText(const Literal& v)
{
    switch (v.kind) {
    case Literal::Number: return v.isInt ? QString::number(v.integer) : QString::number(v.real, 'g', 15);
    case Literal::Bool: return v.flag ? u"True"_s : u"False"_s;
    case Literal::Date: return formatDate(v.integer, v.flag);
    case Literal::Text: return v.text;
    case Literal::Null: break;
    }
    return {};
}

// --- lexing ---------------------------------------------------------------------------------

struct Token {
    // The type says which other members count: op for Compare, name for Name, value for Value.
    enum Type : uint8_t { End, Name, Value, And, Or, Not, Like, Compare, Open, Close } type = End;
    Op op = Op::Eq;
    qsizetype pos = 0;
    qsizetype length = 0;
    QString name;
    Literal value;
};

// Hands out one token for each call to next() and keeps returning End once the text is used up. It
// refers to the text without copying it, so the text must outlive it and stay unchanged.
class Lexer {
public:
    explicit Lexer(const QString& text) : m_text(text) {}

    Token next()
    {
        const qsizetype n = m_text.size();
        int width = 1;
        while (m_pos < n && isBlank(codePointAt(m_text, m_pos, width)))
            m_pos += width;
        Token t;
        t.pos = m_pos;
        // At the end of the text pos equals its length, so a message about something missing
        // points just past the last character.
        if (m_pos < n)
            lexToken(t);
        t.length = m_pos - t.pos;
        return t;
    }

private:
    void lexToken(Token& t)
    {
        const QChar c = m_text.at(m_pos);
        switch (c.unicode()) {
        case u'(': t.type = Token::Open; ++m_pos; return;
        case u')': t.type = Token::Close; ++m_pos; return;
        case u'\'': case u'"': lexString(t); return;
        case u'[': lexBracketName(t); return;
        case u'#': lexDate(t); return;
        case u'<': case u'>': case u'=': case u'!': lexCompare(t); return;
        default: break;
        }
        // Tried before words. A name cannot start with a digit, so a field called 2024Total has to
        // be written [2024Total].
        if (startsNumber())
            return lexNumber(t);
        int width;
        const char32_t cp = codePointAt(m_text, m_pos, width);
        if (isNameStart(cp))
            return lexWord(t);
        // An unprintable character is shown by its code instead, the bell character as U+0007.
        const QString shown = QChar::isPrint(cp)
            ? m_text.mid(m_pos, width)
            : u"U+%1"_s.arg(uint(cp), 4, 16, QChar(u'0')).toUpper();
        fail(m_text, u"unexpected character '%1'"_s.arg(shown), m_pos);
    }

    bool digitAt(qsizetype i) const { return i < m_text.size() && isDigit(m_text.at(i)); }

    // There is no arithmetic in a filter, so "-" can only be a sign and needs a digit, or a dot
    // and a digit, right after it: -5 and -.5 are numbers, "- 5" is not.
    bool startsNumber() const
    {
        qsizetype i = m_pos;
        if (m_text.at(i) == u'-')
            ++i;
        return digitAt(i) || (i < m_text.size() && m_text.at(i) == u'.' && digitAt(i + 1));
    }

    void lexNumber(Token& t)
    {
        qsizetype i = m_pos;
        if (m_text.at(i) == u'-')
            ++i;
        while (digitAt(i))
            ++i;
        // The dot is taken only with a digit behind it, so "12." stops before the dot and is then
        // refused as an invalid number.
        if (i < m_text.size() && m_text.at(i) == u'.' && digitAt(i + 1)) {
            ++i;
            while (digitAt(i))
                ++i;
        }
        // "12abc" or "1.2.3" is one mistyped word, not a number and a name.
        qsizetype end = i;
        int width;
        while (end < m_text.size()) {
            const char32_t cp = codePointAt(m_text, end, width);
            if (!isNamePart(cp) && cp != u'.')
                break;
            end += width;
        }
        if (end != i)
            fail(m_text, u"invalid number '%1'"_s.arg(shownText(m_text.mid(m_pos, end - m_pos), 30)), m_pos);
        Literal& v = t.value;
        v.kind = Literal::Number;
        parseNumber(QStringView(m_text).sliced(m_pos, i - m_pos), v.isInt, v.integer, v.real);
        t.type = Token::Value;
        m_pos = i;
    }

    // Either kind of quote may enclose the other. A doubled quote continues the string: 'O''Neil'
    // adds O at the first closing quote, then one quote, then Neil.
    void lexString(Token& t)
    {
        const QChar quote = m_text.at(m_pos);
        QString out;
        qsizetype i = m_pos + 1;
        for (;;) {
            const qsizetype close = m_text.indexOf(quote, i);
            if (close < 0)
                fail(m_text, u"unterminated string"_s, m_pos);
            out += QStringView(m_text).sliced(i, close - i);
            i = close + 1;
            if (i < m_text.size() && m_text.at(i) == quote) {   // doubled quote stands for one
                out += quote;
                ++i;
                continue;
            }
            break;
        }
        t.type = Token::Value;
        t.value.kind = Literal::Text;
        t.value.text = std::move(out);
        m_pos = i;
    }

    // Takes what stands before the next "]" as it is, spaces included, so keywords and names with
    // blanks can be fields: [Not]. A name containing "]" cannot be written.
    void lexBracketName(Token& t)
    {
        const qsizetype close = m_text.indexOf(u']', m_pos + 1);
        if (close < 0)
            fail(m_text, u"unterminated field name"_s, m_pos);
        t.name = m_text.mid(m_pos + 1, close - m_pos - 1);
        if (t.name.trimmed().isEmpty())
            fail(m_text, u"empty field name"_s, m_pos);
        t.type = Token::Name;
        m_pos = close + 1;
    }

    // A date between # signs is checked here, during parsing; a quoted date stays text until
    // compile() learns that its field holds dates.
    void lexDate(Token& t)
    {
        const qsizetype close = m_text.indexOf(u'#', m_pos + 1);
        if (close < 0)
            fail(m_text, u"unterminated date"_s, m_pos);
        const QStringView inside = QStringView(m_text).sliced(m_pos + 1, close - m_pos - 1);
        Literal& v = t.value;
        if (!parseDate(inside, v.integer, v.flag))
            fail(m_text, u"invalid date '#%1#'"_s.arg(shownText(inside.toString(), 40)), m_pos);
        v.kind = Literal::Date;
        t.type = Token::Value;
        m_pos = close + 1;
    }

    void lexCompare(Token& t)
    {
        qsizetype end = m_pos;
        // The whole run of operator characters is taken before it is looked up, so "=>" and "!="
        // are reported as one unknown operator instead of being read as two tokens.
        while (end < m_text.size() && QStringView(u"<>=!").contains(m_text.at(end)))
            ++end;
        const QStringView op = QStringView(m_text).sliced(m_pos, end - m_pos);
        static constexpr struct { QStringView text; Op op; } known[] = {
            {u"=", Op::Eq}, {u"<>", Op::Ne}, {u"<", Op::Lt}, {u">", Op::Gt}, {u"<=", Op::Le},
            {u">=", Op::Ge}};
        for (const auto& k : known) {
            if (k.text == op) {
                t.type = Token::Compare;
                t.op = k.op;
                m_pos = end;
                return;
            }
        }
        fail(m_text, u"unknown operator '%1'"_s.arg(shownText(op.toString(), 30)), m_pos);
    }

    void lexWord(Token& t)
    {
        qsizetype end = m_pos;
        int width;
        while (end < m_text.size() && isNamePart(codePointAt(m_text, end, width)))
            end += width;
        const QStringView word = QStringView(m_text).sliced(m_pos, end - m_pos);
        m_pos = end;
        // Keywords are recognised in upper or lower case, so a field with such a name needs
        // brackets.
        const auto is = [&](QStringView keyword) {
            return word.compare(keyword, Qt::CaseInsensitive) == 0;
        };
        // The preset for TRUE, FALSE and NULL, which are values; the other branches replace it.
        t.type = Token::Value;
        if (is(u"AND")) {
            t.type = Token::And;
        } else if (is(u"OR")) {
            t.type = Token::Or;
        } else if (is(u"NOT")) {
            t.type = Token::Not;
        } else if (is(u"LIKE")) {
            t.type = Token::Like;
        } else if (is(u"TRUE") || is(u"FALSE")) {
            t.value.kind = Literal::Bool;
            t.value.flag = is(u"TRUE");
        } else if (is(u"NULL")) {
            t.value.kind = Literal::Null;
        } else {
            t.type = Token::Name;
            t.name = word.toString();
        }
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

// --- parsing --------------------------------------------------------------------------------

class Parser {
public:
    // The first token is read here already, so program.text must be set before a Parser is made.
    explicit Parser(Program& program) : m_program(program), m_lexer(program.text) { advance(); }

    void run()
    {
        if (m_token.type == Token::End)
            return;   // blank text: no filter
        // parseList stops at the first token it cannot use, and that token must be the end: "A =
        // 1)" leaves the bracket over, "A = 1 B = 2" leaves B.
        m_program.root = parseList(Node::Or);
        if (m_token.type == Token::Close)
            error(u"unexpected ')'"_s);
        if (m_token.type != Token::End)
            error(u"trailing text '%1'"_s.arg(tokenText()));
    }

private:
    void advance() { m_token = m_lexer.next(); }

    [[noreturn]] void error(const QString& what) const { fail(m_program.text, what, m_token.pos); }

    QString tokenText() const
    {
        return shownText(m_program.text.mid(m_token.pos, m_token.length), 30);
    }

    int addNode(Node node)
    {
        m_program.nodes.push_back(node);
        return int(m_program.nodes.size() - 1);
    }

    // A successful return from the caller must be paired with --m_depth. An error needs none,
    // since its exception ends the whole parse.
    void enter()
    {
        if (++m_depth > maxDepth)
            error(u"nesting deeper than %1 levels"_s.arg(maxDepth));
    }

    // OR of ANDs of unary terms; a run of one operator becomes one node.
    int parseList(Node::Kind kind)
    {
        // An Or list parses its items as And lists, which makes AND bind tighter: A = 1 OR B = 2
        // AND C = 3 becomes Or(A, And(B, C)).
        const Token::Type joiner = kind == Node::Or ? Token::Or : Token::And;
        const auto item = [&] { return kind == Node::Or ? parseList(Node::And) : parseUnary(); };
        const int first = item();
        // A single item is returned without a node around it, so plain conditions add no levels to
        // the tree.
        if (m_token.type != joiner)
            return first;
        std::vector<int> items{first};
        while (m_token.type == joiner) {
            advance();
            items.push_back(item());
        }
        // The entries are appended only now because nested lists have added theirs while the items
        // were parsed. Appending earlier would mix the two, and a node's children must stand next
        // to each other.
        const Node node{kind, int(m_program.children.size()), int(items.size())};
        m_program.children.insert(m_program.children.end(), items.begin(), items.end());
        return addNode(node);
    }

    // NOT takes only the next term: NOT A = 1 AND B = 2 negates just the first comparison. A
    // repeated NOT recurses, and so counts as nesting.
    int parseUnary()
    {
        if (m_token.type != Token::Not)
            return parsePrimary();
        enter();
        advance();
        const int child = parseUnary();
        --m_depth;
        return addNode({Node::Not, child, 0});
    }

    int parsePrimary()
    {
        switch (m_token.type) {
        case Token::Open: {
            enter();
            advance();
            if (m_token.type == Token::Close)
                error(u"missing condition"_s);
            const int node = parseList(Node::Or);
            if (m_token.type != Token::Close)
                error(u"missing ')'"_s);
            advance();
            --m_depth;
            return node;
        }
        case Token::Name:
            return parseCondition();
        case Token::End:
        case Token::Close:
            // error() does not return, so these cases do not run on into the next.
            error(u"missing condition"_s);
        case Token::And:
        case Token::Or:
            error(u"missing condition before '%1'"_s.arg(tokenText()));
        default:
            error(u"field name expected, found '%1'"_s.arg(tokenText()));
        }
    }

    // Reads a field, an operator and a literal, in that order. The right side cannot be another
    // field: A = B is refused at B.
    int parseCondition()
    {
        Condition c;
        c.field = m_token.name;
        c.fieldPos = m_token.pos;
        // Taken before advance(), because tokenText() describes the current token.
        const QString fieldText = tokenText();
        advance();
        QString opText = tokenText();
        switch (m_token.type) {
        case Token::Compare:
            c.op = m_token.op;
            break;
        case Token::Like:
            c.op = Op::Like;
            break;
        case Token::Not:
            // After a field name, NOT can only begin NOT LIKE.
            advance();
            if (m_token.type != Token::Like)
                error(u"LIKE expected after NOT"_s);
            c.op = Op::NotLike;
            opText = u"NOT LIKE"_s;
            break;
        case Token::Name:
            error(u"unknown operator '%1'"_s.arg(tokenText()));
        case Token::End:
            error(u"missing operator after '%1'"_s.arg(fieldText));
        default:
            error(u"missing operator before '%1'"_s.arg(tokenText()));
        }
        advance();
        switch (m_token.type) {
        case Token::Value:
            break;
        case Token::End:
        case Token::And:
        case Token::Or:
        case Token::Close:
            error(u"missing value after '%1'"_s.arg(opText));
        default:
            error(u"value expected, found '%1'"_s.arg(tokenText()));
        }
        c.value = std::move(m_token.value);
        c.valuePos = m_token.pos;
        c.valueLength = m_token.length;
        // Both checks come before advance(), while the current token is still the value, so the
        // message points at it.
        if (c.value.kind == Literal::Null && c.op != Op::Eq && c.op != Op::Ne)
            error(u"NULL can only be compared with = or <>"_s);
        if ((c.op == Op::Like || c.op == Op::NotLike) && c.value.kind != Literal::Text)
            error(u"LIKE needs a quoted pattern"_s);
        advance();
        m_program.conditions.push_back(std::move(c));
        return addNode({Node::Test, int(m_program.conditions.size() - 1), 0});
    }

    Program& m_program;
    Lexer m_lexer;
    Token m_token;
    int m_depth = 0;
};

// --- binding --------------------------------------------------------------------------------

bool textToBool(QStringView s, bool& out)
{
    // Accepts the same words as convertValue does for a boolean field and leaves out alone when it
    // fails. A quoted '-1' is refused here, although compile() accepts the bare number.
    s = s.trimmed();
    if (s.compare(u"true", Qt::CaseInsensitive) == 0 || s == u"1") {
        out = true;
        return true;
    }
    if (s.compare(u"false", Qt::CaseInsensitive) == 0 || s == u"0") {
        out = false;
        return true;
    }
    return false;
}

// Settles once what depends on the field's type, so that testing a row does not parse the literal
// again. Throws when the field is unknown or the literal does not suit it.
Test compile(const Program& program, const Condition& c, const FilterRowSource& source)
{
    Test t;
    t.op = c.op;
    t.field = source.fieldIndex(c.field);
    if (t.field < 0)
        fail(program.text, u"unknown field '%1'"_s.arg(c.field), c.fieldPos);
    const Literal& v = c.value;
    // Test starts as IsNull, so nothing more is needed. Leaving before the storage check lets a
    // blob field be compared with NULL, though with nothing else.
    if (v.kind == Literal::Null)
        return t;
    const TFieldType type = source.fieldType(t.field);
    const StorageKind storage = storageKindOf(type);
    if (storage == StorageKind::Blob)
        fail(program.text, u"field '%1' of type %2 cannot be filtered"_s.arg(c.field, fieldTypeName(type)),
             c.fieldPos);
    // Shows the literal as it was typed, quotes included, and points at it rather than at the
    // field.
    const auto wrongValue = [&] {
        fail(program.text,
             u"%1 is not a valid %2 value for field '%3'"_s.arg(
                 shownText(program.text.mid(c.valuePos, c.valueLength), 40), fieldTypeName(type), c.field),
             c.valuePos);
    };
    // Works on numbers and dates too, because evalTest turns the stored value into text: Year LIKE
    // '20*' accepts 2024.
    if (c.op == Op::Like || c.op == Op::NotLike) {
        t.kind = Test::Like;
        t.like = LikePattern(v.text);
        return t;
    }
    switch (storage) {
    case StorageKind::Int:
    case StorageKind::Float:
        t.kind = Test::Number;
        if (v.kind == Literal::Number) {
            t.isInt = v.isInt;
            t.integer = v.integer;
            t.real = v.real;
        } else if (v.kind == Literal::Bool) {
            // True counts as 1 against a number field, so a stored -1 does not equal it.
            t.isInt = true;
            t.integer = v.flag ? 1 : 0;
            t.real = double(t.integer);
        } else if (v.kind != Literal::Text
                   || !parseNumber(QStringView(v.text).trimmed(), t.isInt, t.integer, t.real)) {
            wrongValue();
        }
        break;
    case StorageKind::Bool:
        t.kind = Test::Bool;
        if (v.kind == Literal::Bool) {
            t.flag = v.flag;
        } else if (v.kind == Literal::Number && v.isInt
                   && (v.integer == 0 || v.integer == 1 || v.integer == -1)) {
            t.flag = v.integer != 0;   // -1 is how ADO writes True
        } else if (v.kind != Literal::Text || !textToBool(v.text, t.flag)) {
            wrongValue();
        }
        break;
    case StorageKind::DateTime: {
        t.kind = Test::Date;
        bool hasTime;
        // A date written without a time means midnight: Day = #2024-05-01# does not accept 08:00
        // on that day, whereas Day >= #2024-05-01# does.
        if (v.kind == Literal::Date)
            t.integer = v.integer;
        else if (v.kind != Literal::Text || !parseDate(v.text, t.integer, hasTime))
            wrongValue();
        break;
    }
    case StorageKind::Text:
    // Blob fields were refused above; the label only completes the switch.
    case StorageKind::Blob:
        t.kind = Test::Text;
        // A text field compares as text even with a bare number, so Code > 9 is false for "10".
        t.text = literalText(v);
        break;
    }
    return t;
}

// --- evaluation -----------------------------------------------------------------------------

template <typename T> const T& stored(const QVariant& v) { return *static_cast<const T*>(v.constData()); }

// Int means that integer was filled, Real that real was; the other one must not be read.
enum class NumberKind { None, Int, Real };

// Whole numbers stay whole so that large keys compare exactly: as doubles, 9007199254740993 and
// 9007199254740992 are the same.
NumberKind valueNumber(const QVariant& v, qint64& integer, double& real)
{
    switch (v.typeId()) {
    case QMetaType::Int: integer = stored<int>(v); return NumberKind::Int;
    case QMetaType::LongLong: integer = stored<qlonglong>(v); return NumberKind::Int;
    case QMetaType::Double: real = stored<double>(v); return NumberKind::Real;
    case QMetaType::Bool: integer = stored<bool>(v) ? 1 : 0; return NumberKind::Int;
    case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Long:
        integer = v.toLongLong();
        return NumberKind::Int;
    case QMetaType::ULongLong: case QMetaType::ULong: {
        const qulonglong u = v.toULongLong();
        // Beyond the signed range the value continues as a double, since the cast to qint64 would
        // make it negative.
        if (u > qulonglong(std::numeric_limits<qint64>::max())) {
            real = double(u);
            return NumberKind::Real;
        }
        integer = qint64(u);
        return NumberKind::Int;
    }
    case QMetaType::QString: {
        bool isInt;
        if (!parseNumber(QStringView(stored<QString>(v)).trimmed(), isInt, integer, real))
            return NumberKind::None;
        return isInt ? NumberKind::Int : NumberKind::Real;
    }
    default: {
        bool ok = false;
        real = v.toDouble(&ok);
        return ok ? NumberKind::Real : NumberKind::None;
    }
    }
}

bool valueBool(const QVariant& v, bool& out)
{
    if (v.typeId() == QMetaType::Bool) {
        out = stored<bool>(v);
        return true;
    }
    if (v.typeId() == QMetaType::QString)
        return textToBool(stored<QString>(v), out);
    qint64 integer;
    double real;
    switch (valueNumber(v, integer, real)) {
    // Nonzero is true, so a stored -1 counts as True as well as 1.
    case NumberKind::Int: out = integer != 0; return true;
    case NumberKind::Real: out = real != 0; return true;
    case NumberKind::None: break;
    }
    return false;
}

// QDate can hold days whose milliseconds do not fit in 64 bits. Such a day gives false, and the
// comparison then fails instead of using a wrapped number.
bool dayToMsecs(qint64 julianDay, qint64 msOfDay, qint64& out)
{
    if (julianDay < -maxJulianDay || julianDay > maxJulianDay)
        return false;
    out = julianDay * msPerDay + msOfDay;
    return true;
}

// Gives the same count as parseDate, from the clock reading and without any zone conversion.
// Milliseconds are included: a stored 10:00:00.500 is greater than a literal 10:00:00, not equal
// to it.
bool valueDate(const QVariant& v, qint64& out)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime& dt = stored<QDateTime>(v);
        return dt.isValid() && dayToMsecs(dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay(), out);
    }
    case QMetaType::QDate: {
        const QDate& d = stored<QDate>(v);
        return d.isValid() && dayToMsecs(d.toJulianDay(), 0, out);
    }
    case QMetaType::QString: {
        bool hasTime;
        return parseDate(stored<QString>(v), out, hasTime);
    }
    default:
        return false;
    }
}

// A QDateTime is written with its time even at midnight: 2024-05-01 00:00:00. LIKE '2024-05-01'
// therefore misses it, and '2024-05-01*' finds it.
QString valueText(const QVariant& v)
{
    qint64 msecs;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return stored<bool>(v) ? u"True"_s : u"False"_s;
    case QMetaType::Double:
        return QString::number(stored<double>(v), 'g', 15);
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return valueDate(v, msecs) ? formatDate(msecs, v.typeId() == QMetaType::QDateTime) : QString();
    default:
        return v.toString();
    }
}

// Returns exactly -1, 0 or 1, which cannot be mistaken for unordered.
template <typename T> int order(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

int compareNumber(const QVariant& v, const Test& t)
{
    qint64 integer;
    double real;
    switch (valueNumber(v, integer, real)) {
    case NumberKind::None: return unordered;
    case NumberKind::Int:
        // Two whole numbers are compared without passing through double; a mixed pair is compared
        // as doubles.
        if (t.isInt)
            return order(integer, t.integer);
        real = double(integer);
        break;
    case NumberKind::Real: break;
    }
    // order() would return 0 for NaN, since both of its comparisons are false, and NaN would then
    // equal every number.
    if (std::isnan(real) || std::isnan(t.real))
        return unordered;
    return order(real, t.real);
}

bool applyOp(Op op, int cmp)
{
    // This covers <> as well: a value that cannot be read as a number is neither equal to 5 nor
    // different from it.
    if (cmp == unordered)
        return false;
    switch (op) {
    case Op::Eq: return cmp == 0;
    case Op::Ne: return cmp != 0;
    case Op::Lt: return cmp < 0;
    case Op::Gt: return cmp > 0;
    case Op::Le: return cmp <= 0;
    case Op::Ge: return cmp >= 0;
    case Op::Like: case Op::NotLike: break;
    }
    return false;
}

bool evalTest(const Test& t, const FilterRowSource& source, int row)
{
    const QVariant v = source.value(t.field, row);
    const bool isNull = !v.isValid() || v.isNull();
    // The parser lets only = and <> through with NULL, so the test is either isNull or its
    // opposite.
    if (t.kind == Test::IsNull)
        return isNull == (t.op == Op::Eq);
    // A null value fails every other test: with Name null, Name = 'a', Name <> 'a' and Name NOT
    // LIKE 'a*' are all false. NOT Name = 'a' is true, however, because evalNode negates that
    // false.
    if (isNull)
        return false;
    const bool isString = v.typeId() == QMetaType::QString;
    int cmp = unordered;
    switch (t.kind) {
    case Test::IsNull:
        break;
    case Test::Number:
        cmp = compareNumber(v, t);
        break;
    case Test::Bool: {
        bool b;
        if (valueBool(v, b))
            cmp = order(b, t.flag);
        break;
    }
    case Test::Date: {
        qint64 msecs;
        if (valueDate(v, msecs))
            cmp = order(msecs, t.integer);
        break;
    }
    case Test::Text: {
        // The string is viewed in place, without a copy. The comparison ignores case and does not
        // follow the user's locale.
        const int c = isString ? QStringView(stored<QString>(v)).compare(t.text, Qt::CaseInsensitive)
                               : valueText(v).compare(t.text, Qt::CaseInsensitive);
        // compare() promises only a sign, and a plain 2 would be taken for unordered, so the
        // result is reduced to -1, 0 or 1.
        cmp = order(c, 0);
        break;
    }
    case Test::Like: {
        const bool hit = isString ? t.like.matches(stored<QString>(v)) : t.like.matches(valueText(v));
        return hit == (t.op == Op::Like);
    }
    }
    return applyOp(t.op, cmp);
}

// AND stops at the first false child and OR at the first true one, so later conditions may not
// read their fields at all. The recursion is no deeper than the nesting limit lets the parser
// build.
bool evalNode(const Program& p, const Bound& b, const FilterRowSource& source, int row, int index)
{
    const Node& node = p.nodes[size_t(index)];
    switch (node.kind) {
    case Node::Test:
        return evalTest(b.tests[size_t(node.first)], source, row);
    case Node::Not:
        return !evalNode(p, b, source, row, node.first);
    case Node::And:
        for (int i = 0; i < node.count; ++i)
            if (!evalNode(p, b, source, row, p.children[size_t(node.first + i)]))
                return false;
        return true;
    case Node::Or:
        for (int i = 0; i < node.count; ++i)
            if (evalNode(p, b, source, row, p.children[size_t(node.first + i)]))
                return true;
        return false;
    }
    return false;
}

} // namespace

FilterExpression::FilterExpression() = default;

FilterExpression FilterExpression::parse(const QString& text)
{
    auto program = std::make_shared<Program>();
    program->text = text;
    Parser(*program).run();
    FilterExpression result;
    // A blank text drops the program, so a null m_program is what isEmpty(), bind() and matches()
    // take as no filter.
    if (program->root >= 0)
        result.m_program = std::move(program);
    return result;
}

bool FilterExpression::isEmpty() const
{
    return !m_program;
}

void FilterExpression::bind(const FilterRowSource& source)
{
    if (!m_program)
        return;
    // The new binding is completed before it replaces the old one, so an exception from compile()
    // leaves the previous binding in place. It stores field indexes, so a source whose fields move
    // must be bound again.
    auto bound = std::make_shared<Bound>();
    bound->tests.reserve(m_program->conditions.size());
    for (const Condition& c : m_program->conditions)
        bound->tests.push_back(compile(*m_program, c, source));
    m_bound = std::move(bound);
}

// The source must number its fields as the one given to bind() did, because only the indexes are
// used here.
bool FilterExpression::matches(const FilterRowSource& source, int row) const
{
    if (!m_program)
        return true;
    if (!m_bound)
        throw TDbError(u"Filter \"%1\" is used before it is bound to its fields"_s.arg(
            shownText(m_program->text, 200)));
    return evalNode(*m_program, *m_bound, source, row, m_program->root);
}
