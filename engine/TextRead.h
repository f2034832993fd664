#pragma once
// Reading numbers from text by the standard C rules, with "." as the decimal point whatever
// the process's locale (Qt sets the C locale from the environment on Unix).
//
//  - ReadReal: strtod's rules (leading blanks skipped, reading stops at the first character
//    that cannot continue the number, no number gives 0).
//  - ReadInteger: atol's rules, saturated at the 32-bit range instead of overflowing.
//  - Scanner: formatted input with scanf's "%i", "%f" and "%s" rules over a text held in
//    memory or read as it goes; a value that cannot be read leaves its destination and the
//    text untouched.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

double ReadReal(std::string_view text);
int ReadInteger(std::string_view text);

class Scanner {
 public:
  // Fills `buffer` with up to `size` more bytes of the text; 0 at its end.
  using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

  explicit Scanner(std::string text) : text_(std::move(text)) {}
  // Reads the text from `source` as it goes. Memory holds a chunk of the text and the run of
  // non-white-space characters being read, whatever the length of the whole: a value is read
  // exactly as from the text held whole.
  explicit Scanner(Source source) : source_(std::move(source)) {}

  // "%i": optional sign, then hexadecimal after 0x, octal after a leading 0, else decimal.
  // Out-of-range values saturate. Returns false (and changes nothing) when no integer
  // can be read here.
  bool ReadInt(int& out);
  // "%f": a real as strtod reads it, rounded to float.
  bool ReadFloat(float& out);
  // "%Ns" with N = maxLength: the next run of non-white-space characters, at most maxLength
  // of them; a longer run leaves its rest unread for the next read, as a field width does.
  // Returns false (and changes nothing) at the end of the text.
  bool ReadWord(std::string& out, std::size_t maxLength);

  void SkipSpace();
  bool AtEnd();
  // Characters read so far.
  std::uint64_t Position() const { return dropped_ + pos_; }

 private:
  // Appends the next chunk of the source, dropping the text already read. False at the end.
  bool More();
  // Makes sure the run of non-white-space characters at the read position is held whole, or at
  // least its first `limit` characters, with the character after it (or the text's end).
  void HoldRun(std::size_t limit = static_cast<std::size_t>(-1));

  std::string text_;
  std::size_t pos_ = 0;
  Source source_;
  std::uint64_t dropped_ = 0;
};

}  // namespace engine
