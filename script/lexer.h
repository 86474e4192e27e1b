// Splits Luau source into tokens: names, numbers (with binary literals and
// digit separators), strings with their escapes decoded, interpolated string
// pieces, and the operators, compound assignments included. Comments are
// skipped. A bad token is a Token::Error whose text is the message.
#pragma once
#include "script/ast.h"
#include <string>
#include <string_view>
#include <vector>

namespace qv::script {

struct Token {
    enum Kind {
        Eof, Error, Name, Number, String,
        InterpSimple, // `text` with no braces
        InterpBegin,  // `text{
        InterpMid,    // }text{
        InterpEnd,    // }text`
        Keyword,      // text holds the word
        Symbol,       // text holds the operator
    };
    Kind kind = Eof;
    std::string text;  // the name, the decoded string, the keyword, the symbol or the message
    double number = 0;
    Location location;
};

class Lexer {
public:
    explicit Lexer(std::string_view source);
    Token Next();

private:
    void SkipSpaceAndComments(Token& error);
    Token LexNumber();
    Token LexQuoted(char quote);
    Token LexLongString(int level);
    Token LexInterpPart(bool first);
    bool ReadEscape(std::string& out, std::string& error);
    int LongBracketLevel(); // at '[': the '=' count of a long bracket, or -1
    bool SkipLongBracket(int level, std::string* out);
    char Peek(size_t ahead = 0) const { return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0'; }
    void Advance();
    Position Here() const { return {line_, int(pos_ - lineStart_)}; }
    Token Make(Token::Kind kind, std::string text, Position begin) const;

    std::string_view src_;
    size_t pos_ = 0;
    size_t lineStart_ = 0;
    int line_ = 0;
    std::vector<int> braceStack_; // brace depth at each open interpolation
    int braceDepth_ = 0;
};

bool IsKeyword(std::string_view word);

} // namespace qv::script
