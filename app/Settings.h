#pragma once
// The settings file ini.dat: two integers, "%i %i" with no line end: the help language,
// then a reserved value that is only written back.

#include <string>

struct IniSettings {
  int HelpLanguage = 0;
  int IniReserved = 0;
};

inline constexpr const char* IniFileName = "ini.dat";

// Reads the file as "%i %i" reads it: values the text does not supply stay 0. Only the start of
// the file is read: it holds two integers. A missing file is created holding "0 1" (without
// replacing one that another copy of the program makes meanwhile: that one is read), and then
// the values are 0 and 1, also when it cannot be created. A file that is there but cannot be
// read (no permission; a folder, a FIFO or a device in its place) is left as it is: the values
// are 0 and 1, and *problem (when given) says why.
IniSettings ReadOrCreateSettings(const std::string& path = IniFileName, std::string* problem = nullptr);

// Replaces the file's content with "%i %i" (through a temporary file of this process, renamed
// over it; a symbolic link is followed and kept). False when it cannot be written, or is
// read-only or not a regular file: the file is then left as it was and *problem (when given)
// says why.
bool WriteSettings(const IniSettings& settings, const std::string& path = IniFileName,
                   std::string* problem = nullptr);
