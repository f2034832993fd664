// The starter gallery that ships with the program: a catalogue in the program's exact format,
// of themes worth a new user's look.
#include <set>

#include "render/RenderSupport.h"

namespace fs = std::filesystem;
using namespace rendertest;

namespace {

using Gallery = Folder;

TEST_F(Gallery, IsACatalogueInTheProgramsOwnFormatOfLivelyThemes) {
  const char* path = QUADRIVIA_GALLERY;
  const std::string text = ReadFile(path);
  ASSERT_FALSE(text.empty()) << path;

  // Every line ends in CR LF, and the file is exactly what the program writes for its records.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare line feed at byte " << i;
    }
  const std::vector<std::string> names = catalog::ListNamesIn(text);
  EXPECT_GE(names.size(), 16u);
  EXPECT_LE(names.size(), 24u);
  std::string written;
  const catalog::CatalogFiles files{path};
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_FALSE(catalog::NameProblem(names[i])) << names[i];
    catalog::ThemeRecord r;
    ASSERT_TRUE(catalog::ReadThrough(static_cast<int>(i), r, files));
    written += catalog::FormatRecord(r);
  }
  EXPECT_EQ(written, text);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "names repeat";

  // Each theme, rendered small, shows colours, not a blank.
  const Outcome o = RunCommandLine({"--catalog", path, "--all", "--size", "120x90", "-q", "-o", "g.png"});
  ASSERT_EQ(o.code, 0) << o.err;
  for (const std::string& name : names) {
    const std::vector<tk::Color> pixels = Shown(ReadPng("g-" + name + ".png"));
    ASSERT_EQ(pixels.size(), 120u * 90u) << name;
    EXPECT_GE(std::set<tk::Color>(pixels.begin(), pixels.end()).size(), 8u) << name;
  }
}

}  // namespace
