/*
 * Tests the program's full-screen window through ProgramFixture's scripted platform. It covers the
 * window's size from the screen, the wait message before rendering, closing on keys and clicks,
 * and saving into a Graphics folder, including when Graphics is a link or a plain file. It also
 * covers error reports and the reuse of the previous full-screen picture. Open hooks the
 * platform's modal callback so that each check runs while the window is shown, then clears the
 * hook. SaveAs scripts the answer of every later save dialog.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/ProgramFixture.h"

namespace fs = std::filesystem;

namespace {

struct FullScreen : ProgramFixture {
  // Opens full screen from the main window and runs `inside` while it is shown.
  void Open(std::function<void(TFullForm&)> inside) {
    // The callback runs for any form shown modally, but only the full-screen form runs `inside`.
    // The hook is cleared after the click so that later modal forms run as usual.
    platform.OnModal = [inside](tk::Form& f) {
      if (&f == FullForm) inside(*FullForm);
    };
    M().Button4->UserClick();
    platform.OnModal = nullptr;
  }
  void Press(tk::Key key) { FullForm->ImageFull->UserKeyDown(key); }
  void SaveAs(std::string name) {
    // Every later save dialog gets `name` and is accepted, until the hook is replaced or cleared.
    platform.OnSaveDialog = [name](tk::SavePictureDialog& d) {
      d.FileName = name;
      return true;
    };
  }
  // The pixels of a 24-bit bottom-up bitmap file.
  static std::vector<tk::Color> Pixels(const std::string& path, int& w, int& h) {
    const std::string b = ReadFile(path);
    auto u32 = [&](int at) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
             static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
    };
    w = static_cast<int>(u32(18));
    h = static_cast<int>(u32(22));
    // At 1024 wide a row is 3072 bytes, already a multiple of four.
    const int stride = (w * 3 + 3) / 4 * 4;
    std::vector<tk::Color> out(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int at = static_cast<int>(u32(10)) + (h - 1 - y) * stride + x * 3;
        out[y * w + x] = tk::RGB(static_cast<unsigned char>(b[at + 2]), static_cast<unsigned char>(b[at + 1]),
                                 static_cast<unsigned char>(b[at]));
      }
    return out;
  }
};

TEST_F(FullScreen, WindowSizeFollowsTheScreenUpTo1600By1200) {
  struct {
    int sw, sh, w, h;
  } cases[] = {{1024, 768, 1024, 768}, {1920, 1080, 1600, 1080}, {2560, 1600, 1600, 1200}};
  for (const auto& c : cases) {
    platform.ScreenWidthValue = c.sw;
    platform.ScreenHeightValue = c.sh;
    TFullForm form;
    EXPECT_EQ(form.ClientWidth, c.w);
    EXPECT_EQ(form.ClientHeight, c.h);
    EXPECT_EQ(form.ImageFull->Width, c.w);
    EXPECT_EQ(form.ImageFull->Canvas.Height(), c.h);
    EXPECT_EQ(form.Left, 0);
    EXPECT_EQ(form.BorderStyle, tk::BorderStyle::None);
    // Shown behind the wait message, the window is black until its first picture.
    const tk::Canvas& picture = form.ImageFull->Canvas;
    const int pixels = picture.Width() * picture.Height();
    EXPECT_EQ(std::count(picture.Data(), picture.Data() + pixels, tk::clBlack), pixels);
  }
}

TEST_F(FullScreen, RendersAfterTheMessageAndClosesOnAnyOtherKeyOrClick) {
  CloseSplash();
  // Four ways to close: Shift, a letter key, a right click on the image, and a left click on the
  // form itself.
  std::vector<std::function<void(TFullForm&)>> closers = {
      [&](TFullForm&) { Press(tk::VK_SHIFT); },
      [&](TFullForm&) { Press('Q'); },
      [&](TFullForm& f) { f.ImageFull->UserMouseDown(tk::MouseButton::Right, 5, 5); },
      [&](TFullForm& f) { f.UserMouseDown(tk::MouseButton::Left, 5, 5); },
  };
  for (auto& close : closers) {
    platform.Messages.clear();
    bool closed = false;
    Open([&](TFullForm& f) {
      // When the window is shown, the wait message is the only message so far.
      EXPECT_EQ(platform.Messages.size(), 1u);
      EXPECT_EQ(platform.Messages[0], TFullForm::WaitMessage);
      close(f);
      closed = !f.Visible;
    });
    EXPECT_TRUE(closed);
    // Closing leaves the animation paused: the timer is off and the button reads Start.
    EXPECT_FALSE(M().Timer1->Enabled());
    EXPECT_EQ(M().ButtonStart->Caption, "Start");
  }
  EXPECT_GE(platform.Repaints["MainForm"], 1);
}

TEST_F(FullScreen, SavingIntoGraphicsAndBack) {
  M().CB_AutoNew->SetChecked(false);
  M().Redraw();
  const fs::path home = fs::current_path();
  SaveAs("first");
  std::vector<tk::Color> shown;
  Open([&](TFullForm& f) {
    Press(tk::VK_RETURN);
    // Copies the 1024 by 768 picture shown, the size the saved file is later checked to have.
    shown.assign(f.ImageFull->Canvas.Data(), f.ImageFull->Canvas.Data() + 1024 * 768);
    EXPECT_TRUE(f.Visible) << "the window stays open after a save";
    EXPECT_EQ(fs::current_path(), home);
    SaveAs("second.ico");
    tk::Key enter = tk::VK_RETURN;
    // Shift+Enter is expected to save under the name the dialog returns. "second.ico" still starts
    // with "BM", so the format does not follow the extension.
    f.OnKeyDown(&f, enter, tk::ShiftState{.Shift = true});  // Shift+Enter
    // With no hook, the dialog counts as cancelled. Below, three saved messages and two files are
    // still expected.
    platform.OnSaveDialog = nullptr;  // cancelled
    Press(tk::VK_RETURN);
    EXPECT_EQ(fs::current_path(), home);
  });
  EXPECT_TRUE(fs::is_directory("Graphics"));
  EXPECT_TRUE(fs::exists("ini.dat"));
  ASSERT_TRUE(fs::exists("Graphics/first.bmp"));
  EXPECT_EQ(ReadFile("Graphics/second.ico").substr(0, 2), "BM");
  EXPECT_EQ(std::count(platform.Messages.begin(), platform.Messages.end(), TFullForm::SavedMessage), 3);
  int w = 0, h = 0;
  // The saved file decodes to exactly the picture that was shown.
  EXPECT_EQ(Pixels("Graphics/first.bmp", w, h), shown);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  int files = 0;
  // Counts regular files only, so two means first.bmp and second.ico and nothing else.
  for (auto& e : fs::directory_iterator("Graphics")) files += e.is_regular_file();
  EXPECT_EQ(files, 2) << "no temporary file is left";
}

TEST_F(FullScreen, GraphicsAsALinkToAPicturesFolderSavesThereAndComesBack) {
  // As the installed launcher makes it: a link elsewhere, whose parent is not the working
  // folder, so stepping out by ".." would land in the wrong place.
  M().CB_AutoNew->SetChecked(false);
  const fs::path home = fs::current_path();
  fs::create_directories("Pictures/Quadrivia");
  // Graphics links to a folder two levels down. After each save the working folder must again be
  // home.
  fs::create_directory_symlink(home / "Pictures/Quadrivia", "Graphics");
  SaveAs("linked");
  Open([&](TFullForm&) {
    Press(tk::VK_RETURN);
    EXPECT_EQ(fs::current_path(), home);
    Press(tk::VK_RETURN);
    EXPECT_EQ(fs::current_path(), home);
  });
  EXPECT_TRUE(fs::exists("Pictures/Quadrivia/linked.bmp"));
  EXPECT_TRUE(fs::is_symlink("Graphics"));
  EXPECT_EQ(std::count(platform.Messages.begin(), platform.Messages.end(), TFullForm::SavedMessage), 2);
}

TEST_F(FullScreen, AnUnwritableFileShowsTheErrorAndNoSuccess) {
  M().CB_AutoNew->SetChecked(false);
  SaveAs("no-such-folder/picture.bmp");
  const fs::path home = fs::current_path();
  Open([&](TFullForm& f) {
    Press(tk::VK_RETURN);
    EXPECT_TRUE(f.Visible);
    EXPECT_EQ(fs::current_path(), home);
  });
  ASSERT_EQ(platform.Messages.size(), 2u);
  EXPECT_NE(platform.Messages[1], TFullForm::SavedMessage);
  EXPECT_NE(platform.Messages[1].find("picture.bmp"), std::string::npos);
  // The failed save makes no subfolder inside Graphics.
  EXPECT_FALSE(fs::exists("Graphics/no-such-folder"));
}

TEST_F(FullScreen, GraphicsThatCannotBeMadeLeavesTheFolderAsItWas) {
  M().CB_AutoNew->SetChecked(false);
  // A plain file named Graphics blocks the folder. The picture is then expected in the working
  // folder as here.bmp.
  std::ofstream("Graphics") << "a file where the folder would be";
  SaveAs("here");
  const fs::path home = fs::current_path();
  Open([&](TFullForm&) { Press(tk::VK_RETURN); });
  EXPECT_EQ(fs::current_path(), home);
  EXPECT_TRUE(fs::exists("here.bmp"));
}

TEST_F(FullScreen, EarlyEndShowsThePreviousFullScreenPicture) {
  M().CB_AutoNew->SetChecked(false);
  M().Redraw();
  std::vector<tk::Color> first;
  Open([&](TFullForm& f) { first.assign(f.ImageFull->Canvas.Data(), f.ImageFull->Canvas.Data() + 1024 * 768); });
  // Even after these changes, the second opening is expected to show the first picture unchanged
  // and to leave RealColors as it was.
  M().Coef[11] = 0.2f;
  M().CB_AutoNew->SetChecked(true);
  M().MinColors = 900;  // the last main render had fewer colours
  const int real = M().RealColors;
  Open([&](TFullForm& f) {
    EXPECT_TRUE(std::equal(first.begin(), first.end(), f.ImageFull->Canvas.Data()));
    EXPECT_EQ(M().RealColors, real);
  });
}

}  // namespace
