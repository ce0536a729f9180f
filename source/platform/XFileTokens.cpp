/*
 * Splits the text into words and keeps one current word: its kind, its text as a view into the
 * input, and the line it starts on. The constructor reads the first word, so a caller can look at
 * it at once. A Take call checks the current word, converts or copies what it needs, and then
 * moves on through Next. A check that does not hold ends in Fail, which throws while the refused
 * word is still current, so the message shows that word and its line.
 */
#include "XFileTokens.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

namespace {

// Signs and the point belong to words, so "-1.5e+3" is one word; a separator or brace ends a word
// without a space. Plain ranges keep the locale out of it.
bool IsWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-' || c == '+';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits from `i` on; returns how many.
std::size_t Digits(std::string_view w, std::size_t& i) {
    const std::size_t from = i;
    while (i < w.size() && IsDigit(w[i])) {
        ++i;
    }
    return i - from;
}

// A lone sign fails because Digits finds nothing after it; "12a" fails because `i` stops short of
// the size.
bool IsInteger(std::string_view w) {
    std::size_t i = (!w.empty() && (w[0] == '-' || w[0] == '+')) ? 1 : 0;
    return Digits(w, i) > 0 && i == w.size();
}

// A sign, digits with an optional fraction (a digit on at least one side of the point), and an
// optional exponent. Kept this narrow so that a name such as "inf" is never read as a number.
bool IsNumber(std::string_view w) {
    std::size_t i = (!w.empty() && (w[0] == '-' || w[0] == '+')) ? 1 : 0;
    // Counts the digits on both sides of the point, so "5." and ".5" pass and "." does not.
    std::size_t mantissa = Digits(w, i);
    if (i < w.size() && w[i] == '.') {
        ++i;
        mantissa += Digits(w, i);
    }
    if (mantissa == 0) {
        return false;
    }
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < w.size() && (w[i] == '-' || w[i] == '+')) {
            ++i;
        }
        // "1e" is no number, but LooksLikeName then accepts it as a name; "1e+" fails there too,
        // for its plus, and becomes Invalid.
        if (Digits(w, i) == 0) {
            return false;
        }
    }
    return i == w.size();
}

// Next calls this with a word of at least one byte, so w[0] exists. A leading digit or an inner
// minus is allowed: "2nd" and "Box-01" are names, "-x" is not.
bool LooksLikeName(std::string_view w) {
    const char c = w[0];
    return c != '-' && c != '+' && c != '.' && w.find('+') == std::string_view::npos;
}

// std::from_chars accepts a minus but not a plus.
std::string_view WithoutPlus(std::string_view w) {
    return !w.empty() && w[0] == '+' ? w.substr(1) : w;
}

// A float from a double, false when it lies beyond a float's range (the cast would be undefined).
bool FitFloat(double d, float& out) {
    // Negated so that NaN, for which every comparison is false, is refused as well.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// The whole part and the fraction of a number are each rounded to a float and then added in
// float. That is not always the float nearest the decimal (21.920310 becomes 21.920311), but it is
// how the game's meshes were read when they were made and looked at, and reading them the same
// way keeps every vertex where it was. An exponent then scales the sum. `w` has the form
// IsNumber accepts; false for a number beyond a float's range.
bool DecimalValue(std::string_view w, float& out) {
    const bool negative = w[0] == '-';
    if (w[0] == '-' || w[0] == '+') {
        w.remove_prefix(1);
    }
    const std::size_t e = w.find_first_of("eE");
    // For "-12.5e2" the mantissa is "12.5", the whole part "12" and the fraction ".5"; the sum
    // 12.5 is scaled to 1250 and the sign put back last. Without an exponent or point, find gives
    // npos and substr takes everything.
    const std::string_view mantissa = w.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    double wholeValue = 0;
    if (!whole.empty() &&
        std::from_chars(whole.data(), whole.data() + whole.size(), wholeValue).ec != std::errc()) {
        return false;
    }
    double fractionValue = 0;
    if (point != std::string_view::npos && point + 1 < mantissa.size()) {
        // Below 1, so only an underflow can fail, which leaves a fraction too small to count.
        std::from_chars(mantissa.data() + point, mantissa.data() + mantissa.size(), fractionValue);
    }
    float wholePart = 0, fractionPart = 0;
    if (!FitFloat(wholeValue, wholePart) || !FitFloat(fractionValue, fractionPart)) {
        return false;
    }
    float value = wholePart + fractionPart;
    // Zero skips the scaling: for "0e999" the power is infinite, and zero times infinity is NaN,
    // which FitFloat would refuse.
    if (e != std::string_view::npos && value != 0) {
        std::string_view digits = w.substr(e + 1);
        const bool down = digits[0] == '-';
        if (digits[0] == '-' || digits[0] == '+') {
            digits.remove_prefix(1);
        }
        int exponent = 0;
        for (char c : digits) {
            // The cap keeps a long exponent from overflowing the int. Ten to the 1000th is already
            // infinite as a double, and its inverse is zero.
            exponent = std::min(exponent * 10 + (c - '0'), 1000);
        }
        if (!FitFloat(value * std::pow(10.0, down ? -exponent : exponent), value)) {
            return false;
        }
    }
    if (!std::isfinite(value)) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

std::string Shortened(std::string_view w) {
    constexpr std::size_t most = 40;
    return w.size() <= most ? std::string(w) : std::string(w.substr(0, most)) + "...";
}

} // namespace

XFileTokens::XFileTokens(std::string_view text, std::string fileName)
    : all(text), fileName(std::move(fileName)) {
    Next();
}

// Leaves `at` on the first byte of the next word or at the end. `nextLine` grows with each newline
// passed, so line numbers stay right only if no other code steps over a newline uncounted.
void XFileTokens::SkipSpaceAndComments() {
    while (at < all.size()) {
        const char c = all[at];
        if (c == '\n') {
            ++nextLine;
            ++at;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
        } else if (c == '#' || (c == '/' && at + 1 < all.size() && all[at + 1] == '/')) {
            // Stops before the newline, so that the outer loop counts it.
            while (at < all.size() && all[at] != '\n') {
                ++at;
            }
        } else {
            return;
        }
    }
}

void XFileTokens::Next() {
    SkipSpaceAndComments();
    // Taken after the blanks, so it is the line the word itself starts on.
    line = nextLine;
    if (at >= all.size()) {
        kind = XToken::End;
        text = {};
        return;
    }
    const std::size_t from = at;
    const char c = all[at];
    auto single = [&](XToken k) {
        kind = k;
        text = all.substr(from, 1);
        ++at;
    };
    switch (c) {
    case '{':
        return single(XToken::OpenBrace);
    case '}':
        return single(XToken::CloseBrace);
    case ';':
        return single(XToken::Semicolon);
    case ',':
        return single(XToken::Comma);
    case '"':
    case '<': {
        // Both end on their own line; a control byte inside could not be part of a file name.
        const char close = c == '"' ? '"' : '>';
        std::size_t end = from + 1;
        // The cast matters where char is signed: bytes above 0x7F would be negative there and pass
        // for control bytes.
        while (end < all.size() && all[end] != close && static_cast<unsigned char>(all[end]) >= 0x20) {
            ++end;
        }
        if (end >= all.size() || all[end] != close) {
            kind = XToken::Invalid;
            // The opening quote or bracket stays in the text here, because Fail recognises an
            // unclosed string or GUID by it.
            text = all.substr(from, end - from);
            at = end;
            return;
        }
        kind = c == '"' ? XToken::String : XToken::Guid;
        text = all.substr(from + 1, end - from - 1);
        at = end + 1;
        return;
    }
    default:
        break;
    }
    if (!IsWordByte(c)) {
        return single(XToken::Invalid);
    }
    std::size_t end = from;
    while (end < all.size() && IsWordByte(all[end])) {
        ++end;
    }
    text = all.substr(from, end - from);
    at = end;
    // The order decides: an integer would also pass IsNumber, and "12" would pass LooksLikeName.
    // So "12" is Integer, "12.0" Float and "Box01" Name.
    if (IsInteger(text)) {
        kind = XToken::Integer;
    } else if (IsNumber(text)) {
        kind = XToken::Float;
    } else if (LooksLikeName(text)) {
        kind = XToken::Name;
    } else {
        kind = XToken::Invalid;
    }
}

void XFileTokens::Fail(std::string_view expected) const {
    std::string found;
    switch (kind) {
    case XToken::End:
        found = "the end of the file";
        break;
    case XToken::String:
        found = "\"" + Shortened(text) + "\"";
        break;
    case XToken::Guid:
        found = "<" + Shortened(text) + ">";
        break;
    case XToken::Invalid:
        if (!text.empty() && (text[0] == '"' || text[0] == '<')) {
            found = std::string(text[0] == '"' ? "a string" : "a GUID") + " without its end";
        } else if (text.size() == 1 && !IsWordByte(text[0])) {
            char byte[16];
            // Shown in hex, since the byte may be unprintable or one part of a longer character.
            std::snprintf(byte, sizeof byte, "byte 0x%02X", static_cast<unsigned char>(text[0]));
            found = byte;
        } else {
            found = "'" + Shortened(text) + "'";
        }
        break;
    default:
        found = "'" + Shortened(text) + "'";
        break;
    }
    throw XFileError(fileName + ":" + std::to_string(line) + ": expected " + std::string(expected) +
                     ", found " + found);
}

void XFileTokens::Take(XToken k, std::string_view what) {
    if (kind != k) {
        Fail(what);
    }
    Next();
}

std::string XFileTokens::TakeName(std::string_view what) {
    if (kind != XToken::Name) {
        Fail(what);
    }
    // Copied before Next, which replaces `text` with the following word.
    std::string name(text);
    Next();
    return name;
}

std::string XFileTokens::TakeString(std::string_view what) {
    if (kind != XToken::String) {
        Fail(what);
    }
    std::string s(text);
    Next();
    return s;
}

std::uint32_t XFileTokens::TakeCount(std::string_view what, std::uint32_t least, std::uint32_t most) {
    constexpr std::uint32_t largest = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t value = 0;
    bool tooLarge = false;
    if (kind == XToken::Integer && text[0] != '-') {
        // Parsed into 64 bits, so a value just past 32 bits is seen as too large instead of
        // wrapping; from_chars reports anything longer.
        const std::string_view digits = WithoutPlus(text);
        tooLarge = std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc() ||
                   value > largest;
    }
    if (kind != XToken::Integer || text[0] == '-' || tooLarge || value < least || value > most) {
        std::string expected(what);
        // The message follows the range: "from 1 to 10" with an upper limit, "below 2^32" for
        // 5000000000 without one, "of 1 or more" for a 0 where 1 is the least.
        if (most != largest) {
            expected += " from " + std::to_string(least) + " to " + std::to_string(most);
        } else if (tooLarge) {
            expected += " below 2^32";
        } else if (least > 0) {
            expected += " of " + std::to_string(least) + " or more";
        }
        Fail(expected);
    }
    Next();
    return static_cast<std::uint32_t>(value);
}

void XFileTokens::TakeExactCount(std::string_view what, std::uint32_t n) {
    // Compared as text, so 3 has to be written "3"; "+3" and "03" are refused.
    if (kind != XToken::Integer || text != std::to_string(n)) {
        Fail(std::string(what) + ": " + std::to_string(n));
    }
    Next();
}

float XFileTokens::TakeFloat(std::string_view what) {
    float value = 0;
    // An Integer word will do as well: "1" is read as 1.0.
    if (kind != XToken::Integer && kind != XToken::Float) {
        Fail(what);
    }
    if (!DecimalValue(text, value)) {
        Fail(std::string(what) + " within a float's range");
    }
    Next();
    return value;
}

void XFileTokens::SkipSemicolons() {
    while (kind == XToken::Semicolon) {
        Next();
    }
}

void XFileTokens::SkipTemplateBody() {
    if (kind != XToken::OpenBrace) {
        Fail("'{' opening the template");
    }
    // The opening brace is the current word, so `at` is already past it. The body ends at the
    // first closing brace outside a comment.
    while (at < all.size() && all[at] != '}') {
        if (all[at] == '#' || (all[at] == '/' && at + 1 < all.size() && all[at + 1] == '/')) {
            SkipSpaceAndComments();
            continue;
        }
        if (all[at] == '\n') {
            ++nextLine;
        }
        ++at;
    }
    if (at >= all.size()) {
        // Makes the end of the file the current word, so that Fail reports it with the last line
        // instead of the opening brace.
        line = nextLine;
        kind = XToken::End;
        text = {};
        Fail("'}' closing the template");
    }
    ++at;
    Next();
}

} // namespace platform
