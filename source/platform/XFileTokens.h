// Private to the platform: the words of a text .X file (names, numbers, strings, braces and the
// separators between them), each with its line, so the reader can say where a file went wrong.
// Comments are dropped here. Plain C++.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A text .X file the reader refuses; what() reads "FILE:LINE: expected WHAT, found WORD".
class XFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class XToken {
    Name,      // a word that is not a number: an object's kind, its name, a reference
    Integer,   // digits with an optional sign
    Float,     // a number with a fraction or an exponent
    String,    // "..." on one line; Text() is without the quotes
    Guid,      // <...>; Text() is without the angle brackets
    OpenBrace, // {
    CloseBrace,
    Semicolon,
    Comma,
    Invalid, // a byte no .X text holds, or a string without its end; the reader refuses it
    End,
};

class XFileTokens {
  public:
    // `text` is what follows the file's 16-byte header, which ends on line 1. `fileName` names the
    // file in messages. The text must outlive the tokens.
    XFileTokens(std::string_view text, std::string fileName);

    XToken Kind() const { return kind; }
    std::string_view Text() const { return text; }
    int Line() const { return line; }
    bool Is(XToken k) const { return kind == k; }
    bool IsName(std::string_view name) const { return kind == XToken::Name && text == name; }
    // Moves on to the next word.
    void Next();

    // Throws XFileError "FILE:LINE: expected EXPECTED, found <the current word>".
    [[noreturn]] void Fail(std::string_view expected) const;

    // Each takes the current word when it is what the name says, else fails with `what`.
    void Take(XToken k, std::string_view what);
    std::string TakeName(std::string_view what);
    std::string TakeString(std::string_view what);
    // A whole number from `least` to `most`; a message names the range after `what`.
    std::uint32_t TakeCount(std::string_view what, std::uint32_t least = 0,
                            std::uint32_t most = std::numeric_limits<std::uint32_t>::max());
    // The whole number `n`, which a message names after `what`.
    void TakeExactCount(std::string_view what, std::uint32_t n);
    // Any number that fits a float (no infinities: a word too large for a float fails).
    float TakeFloat(std::string_view what);
    // Bytes not read yet: what a list can hold at most, whatever count the file states.
    std::size_t Remaining() const { return all.size() - at; }
    // Drops separators the layout does not call for where nothing can be lost by it: exporters
    // differ in how many they write after the last member of an object.
    void SkipSemicolons();

    // After the opening brace of a template: skips its declarations through the closing brace.
    // Templates only describe layouts the reader knows already.
    void SkipTemplateBody();

  private:
    void SkipSpaceAndComments();

    std::string_view all;
    std::string fileName;
    std::size_t at = 0; // where the next word starts
    XToken kind = XToken::End;
    std::string_view text;
    int line = 1;     // of the current word
    int nextLine = 1; // of `at`
};

} // namespace platform
