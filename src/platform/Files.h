#pragma once
// Whole-file reads and atomic writes. Paths are GBK texts; names on disk are UTF-8.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lottery {

enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Unreadable };

struct FileContent {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    int error = 0;     // errno of a failed open or read
    bool cut = false;  // a tail read left the file's beginning out
    bool ok() const { return status == ReadStatus::Ok; }
};

// Files larger than this are refused rather than read into memory.
inline constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

// Regular files only: a folder, FIFO or device reads as no bytes and never blocks.
FileContent ReadWholeFile(std::string_view gbkPath, std::size_t maxBytes = kMaxFileBytes);

// The last `maxBytes` bytes of a regular file, all of a smaller one; `cut` tells that the
// beginning was left out. Same refusals as above otherwise.
FileContent ReadFileTail(std::string_view gbkPath, std::size_t maxBytes);

// The bytes of the file, or none when it cannot be read.
inline std::string ReadFileBytes(std::string_view gbkPath) {
    return ReadWholeFile(gbkPath).bytes;
}

// Replaces the file atomically (temporary file in the same folder, flushed, renamed over
// it). Where no temporary file can be made (a folder the user may not write, with a file in
// it that they may), the file is overwritten in place, flushed, and put back as it was if
// that fails. Creates the file but no folder. False on an empty path, a folder, a read-only
// file or any failed step; the old file is then left as it was, and `error`, when given,
// receives the errno of the step that failed.
bool WriteWholeFile(std::string_view gbkPath, std::string_view bytes, int* error = nullptr);

// The same replacement for a writer that wants a file name rather than bytes (a library that
// opens the file itself): `write` gets the native name of the temporary file, writes into
// that very file, and says whether it succeeded. Same refusals and guarantees as
// above, but never in place: without a temporary file it fails.
bool ReplaceFile(std::string_view gbkPath,
                 const std::function<bool(const std::string& nativeTempPath)>& write,
                 int* error = nullptr);

// Several files replaced together, so that a crash leaves all the old ones or all the new
// ones. Each new file is first written beside its target as a temporary file (WritePending:
// same refusals as above, never in place); CommitTogether then writes a plan of the renames
// (and of the stale files to remove) to `gbkPlan`, carries it out and removes it. After a
// crash FinishTogether(gbkPlan), called before anything else writes, carries out a plan that
// was written whole; without one, the temporary files are leftovers and the old files stand.
struct PendingFile {
    std::string temp;  // native paths
    std::string target;
};
std::optional<PendingFile> WritePending(std::string_view gbkPath, std::string_view bytes,
                                        int* error = nullptr);
std::optional<PendingFile> WritePending(
    std::string_view gbkPath, const std::function<bool(const std::string& nativeTempPath)>& write,
    int* error = nullptr);
// False, with every pending file removed, when the plan could not be written.
bool CommitTogether(const std::vector<PendingFile>& files, const std::vector<std::string>& stale,
                    std::string_view gbkPlan, int* error = nullptr);
void DropPending(const std::vector<PendingFile>& files);
void FinishTogether(std::string_view gbkPlan);

// Temporary files of writes that never finished (the program was killed, the power went)
// are ours when their name has our pattern, the file is the user's own and the process
// that made it, on this machine, is gone. Removes those in the folder; anything else stays.
// Every write cleans its own folder first.
void RemoveLeftoverTempFiles(std::string_view gbkFolder);

// The name a write of `fileName` uses for its temporary file in the same folder: hidden,
// and ending in kTempSuffix, with this machine and process in it; mkstemps fills the Xs.
std::string TempFileTemplate(std::string_view fileName);
inline constexpr std::string_view kTempSuffix = ".luckydraw-tmp";

// Appends the bytes and flushes them to the disk (fsync) before returning, creating the file
// but no folder. False when any step failed; the file is then cut back to its old length,
// so that a full disk never leaves part of the bytes behind. `error` as above.
bool AppendToFile(std::string_view gbkPath, std::string_view bytes, int* error = nullptr);

// Whether anything (a file, a folder) has that name.
bool PathExists(std::string_view gbkPath);
// Whether a regular file has that name.
bool FileExists(std::string_view gbkPath);

// Renames within one file system; false when it failed.
bool RenameFile(std::string_view gbkFrom, std::string_view gbkTo);

// Why a write failed, for a message (GBK): "磁盘已满" and the like, from its errno.
std::string WriteFailureReason(int error);

// The path as the file system names it (UTF-8).
std::string NativePath(std::string_view gbkPath);

// The platform's separator between run directory and the rest.
inline constexpr char kPathSeparator = '/';

// Joins with the platform's separator: JoinPath(dir, "date") gives dir + "/date".
std::string JoinPath(std::string_view dir, std::string_view name);

}  // namespace lottery
