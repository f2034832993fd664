#include "app/Settings.h"

#include <cerrno>
#include <string>

#include "engine/TextRead.h"
#include "toolkit/FileReplacement.h"
#include "toolkit/RegularFile.h"

namespace {

// More than two integers ever take, with any spacing a hand edit gives them.
constexpr std::size_t MostSettingsBytes = 4096;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

IniSettings ReadOrCreateSettings(const std::string& path, std::string* problem) {
  IniSettings s;
  for (int attempt = 0; attempt < 2; ++attempt) {
    tk::RegularFile file;
    if (file.Open(path, tk::RegularFile::Access::Read, tk::FileLock::Shared)) {
      std::string text(MostSettingsBytes, '\0');
      std::size_t got = 0;
      while (got < text.size()) {
        const long n = file.Read(text.data() + got, text.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      text.resize(got);
      engine::Scanner scan(std::move(text));
      if (scan.ReadInt(s.HelpLanguage)) scan.ReadInt(s.IniReserved);
      return s;
    }
    s = {0, 1};
    if (file.ErrorCode() != ENOENT) {
      // The user's settings are in there: nothing replaces them.
      if (problem)
        *problem = "Cannot read " + Quoted(path) + ": " + file.Error() +
                   ". The settings start from 0 and 1, and the file is left as it is.";
      return s;
    }
    // Missing: made, unless another copy of the program has made it meanwhile (then read that).
    FileReplacement made;
    const std::string text = "0 1";
    if (!made.Open(path) || !made.Write(text.data(), text.size())) return s;
    if (made.CommitNew() || made.ErrorCode() != EEXIST) return s;
  }
  return s;
}

bool WriteSettings(const IniSettings& settings, const std::string& path, std::string* problem) {
  const std::string text = std::to_string(settings.HelpLanguage) + " " + std::to_string(settings.IniReserved);
  FileReplacement file;
  if (file.Open(path) && file.Write(text.data(), text.size()) && file.Commit()) return true;
  if (problem) *problem = Quoted(path) + " could not be written: " + file.Error() + ".";
  return false;
}
