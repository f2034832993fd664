#include "themes/Catalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <system_error>

#include "engine/TextRead.h"
#include "toolkit/FileReplacement.h"
#include "toolkit/RegularFile.h"

namespace catalog {

namespace {

// The characters the readers take as white space; a name holding one would read back as
// several names.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// |v|, saturated: the most negative integer has no positive counterpart.
int Magnitude(int v) {
  if (v == INT_MIN) return INT_MAX;
  return v < 0 ? -v : v;
}

// ---- writing ----

void PutReal(std::string& out, float v) {
  // "%f" of the float widened to double: six decimals, rounded, "." always.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, 6);
  out.append(buf, r.ptr);
}

void PutInt(std::string& out, int v) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void Put(std::string& out, float v) { PutReal(out, v); }
void Put(std::string& out, int v) { PutInt(out, v); }

// One line of values separated by single spaces; `tail` is what precedes CR LF.
template <class... T>
void PutLine(std::string& out, const char* tail, const T&... values) {
  bool first = true;
  ((out += first ? "" : " ", first = false, Put(out, values)), ...);
  out += tail;
  out += "\r\n";
}

void PutSix(std::string& out, const float* v) { PutLine(out, "", v[0], v[1], v[2], v[3], v[4], v[5]); }

// ---- reading ----

bool Get(engine::Scanner& in, float& v) { return in.ReadFloat(v); }
bool Get(engine::Scanner& in, int& v) { return in.ReadInt(v); }

// One formatted read: values in order until one cannot be read.
template <class... T>
void GetLine(engine::Scanner& in, T&... values) {
  (Get(in, values) && ...);
}

void GetSix(engine::Scanner& in, float* v) { GetLine(in, v[0], v[1], v[2], v[3], v[4], v[5]); }

// The one way every reader reads a record. False when no name can be read: the text has
// ended, and then the value reads could change nothing either.
bool ReadRecord(engine::Scanner& in, ThemeRecord& r) {
  if (!in.ReadWord(r.Name, MaxNameLength)) return false;
  GetSix(in, r.Coef.data());
  GetSix(in, r.Coef.data() + 6);
  GetSix(in, r.CoefStep.data());
  GetSix(in, r.CoefStep.data() + 6);
  GetLine(in, r.Scale, r.SignedFactor, r.Step);
  GetLine(in, r.StartAngle, r.EndAngle, r.Direction);
  GetLine(in, r.MaxIter, r.Distribution, r.FullRange);
  GetLine(in, r.CentreX, r.CentreY);
  return true;
}

// ---- files ----

constexpr const char* CatalogueName = "'catalog.dat'";

Status Failed(Problem problem, std::string reason = {}) { return {problem, std::move(reason)}; }

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Why the catalogue could not be opened, in the dialog's terms.
Status OpenFailure(const tk::RegularFile& file) {
  if (file.ErrorCode() == EWOULDBLOCK) return Failed(Problem::InUse);
  return Failed(Problem::CannotOpen, file.Error());
}

// The catalogue opened for reading under a lock, read a chunk at a time and never past the
// size bound.
class CatalogueReader {
 public:
  Status Open(const std::filesystem::path& path, tk::FileLock lock) {
    if (!file_.Open(path, tk::RegularFile::Access::Read, lock)) return OpenFailure(file_);
    if (file_.Size() > MostCatalogueBytes) return Failed(Problem::TooLarge);
    return {};
  }
  tk::RegularFile& File() { return file_; }
  // Reads records off the file as they are asked for.
  engine::Scanner& Records() { return scanner_; }
  // What went wrong while reading, once the records have ended.
  Status Ending() const {
    if (tooLarge_) return Failed(Problem::TooLarge);
    if (readError_) return Failed(Problem::CannotRead, std::system_category().message(readError_));
    return {};
  }

 private:
  std::size_t Fill(char* buffer, std::size_t size) {
    // A file that grows while it is read (a writer that takes no lock) is still read no further
    // than a catalogue goes.
    if (read_ >= MostCatalogueBytes + 1) {
      tooLarge_ = true;
      return 0;
    }
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, MostCatalogueBytes + 1 - read_));
    const long n = file_.Read(buffer, size);
    if (n < 0) {
      readError_ = file_.ErrorCode();
      return 0;
    }
    read_ += static_cast<std::uint64_t>(n);
    if (read_ > MostCatalogueBytes) {
      tooLarge_ = true;
      return 0;
    }
    return static_cast<std::size_t>(n);
  }

  tk::RegularFile file_;
  engine::Scanner scanner_{[this](char* buffer, std::size_t size) { return Fill(buffer, size); }};
  std::uint64_t read_ = 0;
  bool tooLarge_ = false;
  int readError_ = 0;
};

// The copy of a rewrite, written a chunk at a time and never beyond the size bound.
class CopyWriter {
 public:
  explicit CopyWriter(FileReplacement& file) : file_(file) {}
  // False once the copy has passed the bound or a write has failed.
  bool Add(const std::string& text) {
    written_ += text.size();
    if (written_ > MostCatalogueBytes) return false;
    pending_ += text;
    return pending_.size() < Chunk || Flush();
  }
  bool Flush() {
    const bool ok = file_.Write(pending_.data(), pending_.size());
    pending_.clear();
    return ok;
  }
  bool TooLarge() const { return written_ > MostCatalogueBytes; }

 private:
  static constexpr std::size_t Chunk = 64 * 1024;
  FileReplacement& file_;
  std::string pending_;
  std::uint64_t written_ = 0;
};

RewriteResult Rewrite(int position, const std::string* newName, float& startAngle, float& endAngle,
                      const CatalogFiles& files, const std::string* expectedName) {
  RewriteResult result;
  if (newName && NameProblem(*newName)) {
    result.status = Failed(Problem::RefusedName, *NameProblem(*newName));
    return result;
  }
  // The old content is read under the same lock that covers the replacement, so no change
  // another process makes in between is lost. No catalogue to read: nothing is made, neither
  // an empty catalogue nor a stray copy.
  CatalogueReader source;
  result.status = source.Open(files.Catalogue, tk::FileLock::Exclusive);
  if (!result.status) return result;
  if (source.File().ReadOnly()) {
    result.status = Failed(Problem::ReadOnly);
    return result;
  }
  FileReplacement copy;
  if (!copy.Open(source.File())) {
    result.status = Failed(Problem::CannotWrite, copy.Error());
    return result;
  }

  ThemeRecord scratch;
  scratch.StartAngle = startAngle;
  scratch.EndAngle = endAngle;
  CopyWriter out(copy);
  bool room = true;
  bool changed = false;
  for (int index = 0; room && ReadRecord(source.Records(), scratch); ++index) {
    if (index != position) {
      room = out.Add(FormatRecord(scratch));
      continue;
    }
    result.Found = true;
    if (expectedName && scratch.Name != *expectedName) {
      changed = true;
      break;
    }
    if (newName) {
      ThemeRecord renamed = scratch;
      renamed.Name = *newName;
      room = out.Add(FormatRecord(renamed));
    }
    // else: left out
  }

  auto fail = [&](Status status) {
    copy.Abandon();
    result.status = std::move(status);
    result.Found = false;
    return result;
  };
  if (out.TooLarge()) return fail(Failed(Problem::WouldGrow));
  if (Status ending = source.Ending(); !ending) return fail(ending);
  if (changed || (expectedName && position >= 0 && !result.Found)) return fail(Failed(Problem::Changed));
  if (!room || !out.Flush() || !copy.Commit()) return fail(Failed(Problem::CannotWrite, copy.Error()));
  startAngle = scratch.StartAngle;
  endAngle = scratch.EndAngle;
  return result;
}

}  // namespace

int ThemeRecord::SignFactor(int paletteFactor, bool usePalette) {
  const int magnitude = Magnitude(paletteFactor);
  return usePalette ? -magnitude : magnitude;
}

int ThemeRecord::FactorMagnitude() const { return Magnitude(SignedFactor); }

std::string FormatRecord(const ThemeRecord& r) {
  std::string out;
  out.reserve(512);
  out += r.Name;
  out += " \r\n";
  PutSix(out, r.Coef.data());
  PutSix(out, r.Coef.data() + 6);
  PutSix(out, r.CoefStep.data());
  PutSix(out, r.CoefStep.data() + 6);
  PutLine(out, "", r.Scale, r.SignedFactor, r.Step);
  PutLine(out, " ", r.StartAngle, r.EndAngle, r.Direction);
  PutLine(out, " ", r.MaxIter, r.Distribution, r.FullRange);
  PutLine(out, "", r.CentreX, r.CentreY);
  return out;
}

std::optional<std::string> NameProblem(const std::string& name) {
  if (name.empty()) return "A theme name must not be empty.";
  for (char c : name)
    if (IsSpace(c)) return "A theme name must be one word: no spaces.";
  if (name.size() > MaxNameLength)
    return "A theme name must be shorter than 80 bytes (a letter outside plain ASCII takes two "
           "or more).";
  return std::nullopt;
}

std::string Message(const Status& status) {
  const std::string name = CatalogueName;
  const std::string unchanged = " The catalogue is as it was.";
  switch (status.problem) {
    case Problem::None:
      return {};
    case Problem::CannotOpen:
      return "Absant 'catalog.dat'";
    case Problem::InUse:
      return name + " is in use by another copy of the program. Try again." + unchanged;
    case Problem::TooLarge:
      return name + " is larger than " + std::to_string(MostCatalogueBytes >> 20) +
             " MB: it is not a catalogue.";
    case Problem::WouldGrow:
      return name + " would grow beyond " + std::to_string(MostCatalogueBytes >> 20) +
             " MB, more than a catalogue holds." + unchanged;
    case Problem::ReadOnly:
      return name + " is read-only." + unchanged;
    case Problem::CannotRead:
      return name + " could not be read: " + status.reason + "." + unchanged;
    case Problem::CannotWrite:
      return name + " could not be written: " + status.reason + "." + unchanged;
    case Problem::WrittenInPart:
      return name + " could not be written: " + status.reason +
             ", and the part of the theme written could not be taken out again.";
    case Problem::Changed:
      return name + " has been changed by another copy of the program since its list was read." + unchanged +
             " Open the catalogue again.";
    case Problem::RefusedName:
      return status.reason;
  }
  return {};
}

Status AppendRecord(const ThemeRecord& record, const CatalogFiles& files) {
  if (const auto problem = NameProblem(record.Name)) return Failed(Problem::RefusedName, *problem);
  // Read and append, as "a+" opens it; a file that allows no reading is still appended to.
  tk::RegularFile file;
  if (!file.Open(files.Catalogue, tk::RegularFile::Access::Append, tk::FileLock::Exclusive)) {
    // A file that is there but may not be written is read-only rather than absent.
    struct stat st {};
    const int code = file.ErrorCode();
    if ((code == EACCES || code == EROFS || code == EPERM) && ::stat(file.Target().c_str(), &st) == 0 &&
        S_ISREG(st.st_mode) && !tk::Writable(file.Target(), st))
      return Failed(Problem::ReadOnly);
    return OpenFailure(file);
  }
  if (file.ReadOnly()) return Failed(Problem::ReadOnly);
  const std::uint64_t size = file.Size();
  if (size > MostCatalogueBytes) return Failed(Problem::TooLarge);
  // A file edited by hand may end without its last line end: the new name would run into the
  // last value or word and the record be read wrongly, so a line end goes first.
  std::string text;
  char last = '\n';
  if (size > 0 && ::pread(file.Descriptor(), &last, 1, static_cast<off_t>(size - 1)) == 1 && !IsSpace(last))
    text = "\r\n";
  text += FormatRecord(record);
  if (size + text.size() > MostCatalogueBytes) return Failed(Problem::WouldGrow);
  if (!WriteAll(file.Descriptor(), text) || ::fsync(file.Descriptor()) != 0) {
    const std::string why = std::system_category().message(errno);
    // Cut a half-written record off again, so the catalogue reads as before.
    if (::ftruncate(file.Descriptor(), static_cast<off_t>(size)) != 0)
      return Failed(Problem::WrittenInPart, why);
    ::fsync(file.Descriptor());
    return Failed(Problem::CannotWrite, why);
  }
  return {};
}

Status ForEachRecord(const std::function<void(const ThemeRecord&)>& each, const CatalogFiles& files) {
  CatalogueReader reader;
  if (Status opened = reader.Open(files.Catalogue, tk::FileLock::Shared); !opened) return opened;
  ThemeRecord scratch;
  while (ReadRecord(reader.Records(), scratch)) each(scratch);
  return reader.Ending();
}

std::optional<std::vector<std::string>> ListNames(const CatalogFiles& files, Status* status) {
  std::vector<std::string> names;
  const Status read = ForEachRecord([&](const ThemeRecord& r) { names.push_back(r.Name); }, files);
  if (status) *status = read;
  if (!read) return std::nullopt;
  return names;
}

std::vector<std::string> ListNamesIn(std::string text) {
  std::vector<std::string> names;
  engine::Scanner in(std::move(text));
  ThemeRecord scratch;
  while (ReadRecord(in, scratch)) names.push_back(scratch.Name);
  return names;
}

std::optional<std::string> ReadCatalogueText(const std::filesystem::path& path, Status* status) {
  CatalogueReader reader;
  Status read = reader.Open(path, tk::FileLock::Shared);
  std::string text;
  if (read) {
    char buffer[65536];
    for (;;) {
      const long n = reader.File().Read(buffer, sizeof buffer);
      if (n < 0) {
        read = Failed(Problem::CannotRead, reader.File().Error());
        break;
      }
      if (n == 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      if (text.size() > MostCatalogueBytes) {
        read = Failed(Problem::TooLarge);
        break;
      }
    }
  }
  if (status) *status = read;
  if (!read) return std::nullopt;
  return text;
}

Status ReadThrough(int position, ThemeRecord& dest, const CatalogFiles& files) {
  CatalogueReader reader;
  if (Status opened = reader.Open(files.Catalogue, tk::FileLock::Shared); !opened) return opened;
  // Reads after the end of the text change nothing, so they need not be made.
  for (int index = 0; index <= position && ReadRecord(reader.Records(), dest); ++index) {
  }
  return reader.Ending();
}

RewriteResult RenameRecord(int position, const std::string& newName, float& startAngle, float& endAngle,
                           const CatalogFiles& files, const std::string* expectedName) {
  return Rewrite(position, &newName, startAngle, endAngle, files, expectedName);
}

RewriteResult DeleteRecord(int position, float& startAngle, float& endAngle, const CatalogFiles& files,
                           const std::string* expectedName) {
  return Rewrite(position, nullptr, startAngle, endAngle, files, expectedName);
}

}  // namespace catalog
