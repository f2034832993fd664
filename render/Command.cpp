#include "render/Command.h"

#include <charconv>
#include <filesystem>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>

#include "render/AnimationVideo.h"
#include "render/Options.h"
#include "render/Output.h"
#include "render/Progress.h"
#include "render/Session.h"
#include "render/Stitch.h"
#include "render/Tiles.h"
#include "themes/Catalog.h"
#include "toolkit/Leftovers.h"

namespace render {

namespace {

constexpr const char* Program = "quadrivia-render: ";

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// "-" and the text; built by appending, which GCC 12's -Wrestrict does not misread.
std::string Dashed(const std::string& s) { return std::string(1, '-').append(s); }

// Why a catalogue could not be read, as this program says it.
[[noreturn]] void CatalogueFailed(const std::string& path, const catalog::Status& status) {
  using catalog::Problem;
  switch (status.problem) {
    case Problem::TooLarge:
      throw std::runtime_error("the catalogue " + Quoted(path) + " is larger than " +
                               std::to_string(catalog::MostCatalogueBytes >> 20) + " MB: not a catalogue");
    case Problem::InUse:
      throw std::runtime_error("the catalogue " + Quoted(path) + " is in use by another copy of the program");
    default:
      throw std::runtime_error("cannot read the catalogue " + Quoted(path) + ": " + status.reason);
  }
}

// The catalogue as it is now, one version of it for every theme made.
std::string ReadCatalogue(const std::string& path) {
  catalog::Status status;
  std::optional<std::string> text = catalog::ReadCatalogueText(path, &status);
  if (!text) CatalogueFailed(path, status);
  return std::move(*text);
}

// What earlier runs killed before they could clean up left behind: scratch folders in the
// temporary folder, temporary files beside the outputs.
void RemoveLeftovers(const Request& r) {
  std::error_code ec;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
  if (!ec) tk::RemoveStaleFolders(temporary, WindowSession::FolderPrefix);
  if (r.list || r.help) return;
  std::filesystem::path outputs = std::filesystem::path(r.video.empty() ? r.output : r.video).parent_path();
  tk::RemoveStaleTemporaryFiles(outputs.empty() ? "." : outputs);
}

// The position (from 0) of the theme a --theme value names.
int ThemePosition(const std::string& theme, const std::vector<std::string>& names, const std::string& catalogue) {
  const bool digits = theme.find_first_not_of("0123456789") == std::string::npos;
  if (digits) {
    long long n = 0;
    const auto r = std::from_chars(theme.data(), theme.data() + theme.size(), n);
    if (r.ec == std::errc() && n >= 1 && n <= static_cast<long long>(names.size())) return static_cast<int>(n - 1);
    throw std::runtime_error("theme position " + theme + " is out of range: " + Quoted(catalogue) + " holds " +
                             std::to_string(names.size()) + (names.size() == 1 ? " theme" : " themes") +
                             " (positions count from 1)");
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == theme) return static_cast<int>(i);
  throw std::runtime_error("no theme named " + Quoted(theme) + " in " + Quoted(catalogue) +
                           "; --list shows its themes");
}

// One picture, or one animation, to make.
struct Job {
  int position = -1;  // the theme's, or -1 for the start picture
  std::string name;   // the theme's
  std::string output;
};

std::vector<Job> Jobs(const Request& r, const std::vector<std::string>& names) {
  if (r.all) {
    if (names.empty()) throw std::runtime_error(Quoted(r.catalogue) + " holds no themes");
    std::vector<Job> jobs;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string output = WithSuffix(r.output, Dashed(FileNamePart(names[i])));
      // Names may repeat, or differ only in what FileNamePart replaces.
      while (taken.count(output)) output = WithSuffix(output, Dashed(std::to_string(i + 1)));
      taken.insert(output);
      jobs.push_back({static_cast<int>(i), names[i], output});
    }
    return jobs;
  }
  if (!r.theme.empty()) {
    const int position = ThemePosition(r.theme, names, r.catalogue);
    return {{position, names[position], r.output}};
  }
  return {{-1, "", r.output}};
}

// The window showing the job's first frame: its picture, the animation mode asked for, and
// the ticks before the first frame replayed, so that a resumed run goes on with the same
// frames. For a single picture the mode is the window's and no tick is replayed.
void StartJob(WindowSession& session, const Request& r, const std::string& catalogue, const Job& job,
              Progress& progress) {
  if (job.position >= 0)
    session.LoadTheme(catalogue, job.position);
  else
    session.ShowStartPicture();
  if (r.changes.Any()) session.Change(r.changes);
  if (r.iterations) session.SetIterationLimit(*r.iterations);
  if (r.animate != AnimateMode::AsWindow) session.Main().AnimateScale = r.animate == AnimateMode::Scale;
  // Frame k is the state after k ticks.
  const std::string replaying = "replaying " + std::to_string(r.first) + " ticks";
  session.Replay(r.first, [&](double share) { progress.Update(replaying, share); });
}

// One file to write: a picture, a theme's picture, a frame or a tile.
struct Unit {
  std::size_t job = 0;
  int frame = -1;  // the frame's number, or -1
  int tile = -1;   // the tile's number, or -1
  std::string path;
};

// Every file the command writes, in order: each job's picture, frames or tiles.
std::vector<Unit> Units(const Request& r, const std::vector<Job>& jobs) {
  std::vector<Unit> units;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    const std::string& output = jobs[j].output;
    if (r.frames > 0) {
      for (int k = r.first; k < r.first + r.frames; ++k) units.push_back({j, k, -1, WithSuffix(output, FrameSuffix(k))});
    } else if (r.grid) {
      for (int t = 0; t < r.grid->Tiles(); ++t)
        if (r.tile < 0 || t == r.tile) units.push_back({j, -1, t, WithSuffix(output, TileSuffix(*r.grid, t))});
    } else {
      units.push_back({j, -1, -1, output});
    }
  }
  return units;
}

// The units this run makes: its share of them, less the files there already when asked.
// Notes what it leaves out.
std::vector<Unit> UnitsToMake(const Request& r, const std::vector<Unit>& all, std::ostream& err) {
  std::vector<Unit> units;
  std::size_t shared = 0, kept = 0;
  for (std::size_t u = 0; u < all.size(); ++u) {
    if (r.shard && !r.shard->Has(u)) continue;
    ++shared;
    std::error_code ec;
    // A file takes its name only once whole, so one that is there is done.
    if (r.skipExisting && std::filesystem::exists(all[u].path, ec)) {
      ++kept;
      continue;
    }
    units.push_back(all[u]);
  }
  if (!r.quiet) {
    const std::string files = all.size() == 1 ? " file" : " files";
    if (r.shard)
      err << Program << "share " << r.shard->index << " of " << r.shard->count << ": " << shared << " of the "
          << all.size() << files << '\n';
    if (kept > 0)
      err << Program << kept << (kept == 1 ? " file is" : " files are") << " there already and kept (--skip-existing)\n";
    err << std::flush;
  }
  return units;
}

// Joins what runs before this one made: the tiles into the picture, or the frames into the video.
void Stitch(const Request& r, std::ostream& out, std::ostream& err, Progress& progress) {
  const std::string& made = r.grid ? r.output : r.video;
  std::error_code ec;
  if (r.skipExisting && std::filesystem::exists(made, ec)) {
    if (!r.quiet) err << Program << Quoted(made) << " is there already and kept (--skip-existing)\n";
    return;
  }
  if (r.grid) {
    StitchTiles(r.output, r.width, r.height, *r.grid, [&](double share) { progress.Update("joining the tiles", share); });
    progress.Done();
    if (!r.quiet) out << r.output << '\n' << std::flush;
    return;
  }
  StitchFrames(r, progress, out, err);
}

void Run(const Request& r, std::ostream& out, std::ostream& err, bool progressShown) {
  RemoveLeftovers(r);
  Progress progress(progressShown && !r.quiet);
  progress.Start();
  if (r.stitch) {
    Stitch(r, out, err, progress);
    return;
  }
  if (r.list) {
    // Name by name as they are read, whatever the length of the catalogue.
    std::size_t position = 0;
    const catalog::Status listed = catalog::ForEachRecord(
        [&](const catalog::ThemeRecord& record) { out << ++position << '\t' << record.Name << '\n'; },
        {r.catalogue});
    if (!listed) CatalogueFailed(r.catalogue, listed);
    return;
  }
  std::string catalogue;
  std::vector<std::string> names;
  if (!r.catalogue.empty()) {
    catalogue = ReadCatalogue(r.catalogue);
    names = catalog::ListNamesIn(catalogue);
  }

  const std::vector<Job> jobs = Jobs(r, names);
  if (!r.video.empty()) {
    std::error_code ec;
    if (r.skipExisting && std::filesystem::exists(r.video, ec)) {
      if (!r.quiet) err << Program << Quoted(r.video) << " is there already and kept (--skip-existing)\n";
      return;
    }
    WriteAnimationVideo(
        r, [&](WindowSession& session) { StartJob(session, r, catalogue, jobs.front(), progress); }, progress, out,
        err);
    return;
  }
  const std::vector<Unit> units = UnitsToMake(r, Units(r, jobs), err);
  const PictureSize size{r.width, r.height, r.supersampling, 0, r.keepAspect};
  std::size_t made = 0;

  auto write = [&](TMainForm& window, const Unit& unit, const std::string& what) {
    const PixelRect part = unit.tile >= 0 ? TileOf(r.width, r.height, *r.grid, unit.tile) : PixelRect{};
    const std::string label =
        units.size() > 1 ? what + " (" + std::to_string(made + 1) + " of " + std::to_string(units.size()) + ")" : what;
    WritePicture(
        window, size, unit.path, r.type,
        [&](double share) {
          progress.Update(label, (static_cast<double>(made) + share) / static_cast<double>(units.size()));
        },
        part);
    ++made;
    if (!r.quiet) {
      progress.Done();
      out << unit.path << '\n' << std::flush;
    }
  };

  for (std::size_t u = 0; u < units.size();) {
    // The units of one job, made in one session of the windows.
    const Job& job = jobs[units[u].job];
    WindowSession session;
    StartJob(session, r, catalogue, job, progress);
    std::string name = job.position >= 0 ? job.name : "start picture";
    if (jobs.size() > 1) name = "theme " + std::to_string(job.position + 1) + " of " + std::to_string(jobs.size()) + " " + name;
    int frame = r.first;
    for (; u < units.size() && &jobs[units[u].job] == &job; ++u) {
      const Unit& unit = units[u];
      if (unit.frame >= 0) {
        // Frame k is the state after k ticks; a share passes over the frames of the others
        // without making their pictures.
        if (unit.frame > frame) {
          session.Replay(unit.frame - frame);
          frame = unit.frame;
        }
        write(session.Main(), unit, "frame " + std::to_string(unit.frame));
      } else if (unit.tile >= 0) {
        write(session.Main(), unit, "tile " + std::to_string(unit.tile) + " of " + std::to_string(r.grid->Tiles()));
      } else {
        write(session.Main(), unit, name);
      }
    }
  }
}

}  // namespace

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
  std::string why;
  const std::optional<Request> request = ParseArguments(args, &why);
  if (!request) {
    err << Program << why << " (see --help)\n";
    return ExitUsage;
  }
  if (request->help) {
    out << HelpText();
    return ExitDone;
  }
  if (request->version) {
    out << "quadrivia-render " << QUADRIVIA_VERSION << '\n';
    return ExitDone;
  }
  try {
    Run(*request, out, err, progress);
  } catch (const std::bad_alloc&) {
    err << Program << "not enough memory to render a " << request->width << "x" << request->height << " picture"
        << (request->supersampling > 1 ? " with --aa " + std::to_string(request->supersampling) : std::string())
        << '\n';
    return ExitFailed;
  } catch (const std::exception& e) {
    err << Program << e.what() << '\n';
    return ExitFailed;
  }
  return ExitDone;
}

}  // namespace render
