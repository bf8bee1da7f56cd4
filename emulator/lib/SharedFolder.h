#pragma once

#include <string>
#include <sys/types.h>

// Where the emulated engine keeps its shared audio files, and the names it gives them.
namespace fhemu
{
inline constexpr const char* sharedFolderVariable = "FERNHOLLOW_ENGINE_FOLDER";
inline constexpr const char* sharedFolderName = "Fernhollow_Engine";
// Where the system keeps named semaphores ("sem." followed by the name).
inline constexpr const char* semaphoreFolder = "/dev/shm";

// The engine's shared folder, created open to every user (sticky) when it is missing:
// the folder FERNHOLLOW_ENGINE_FOLDER names (an absolute path) when it is set; otherwise
// memoryRoot / "Fernhollow_Engine" where memoryRoot is a writable folder (memory-backed:
// a disk's writeback would stall the real-time threads that touch the file); only
// otherwise the temporary folder / "Fernhollow_Engine". Empty when it cannot be made.
std::string sharedFolder (const std::string& memoryRoot = "/dev/shm");

// The name of an audio stream this process opens: "FhEmuAudio_<pid>_<counter>_<uid>".
std::string makeStreamName (pid_t owner, int counter, unsigned long long uid);
// The process that made a stream of that name, or 0 for a name of another kind.
pid_t streamOwner (const std::string& name);

struct StaleStreamsRemoved
{
    int files = 0;
    int semaphores = 0;
};

// Removes the shared files in `folder`, and the named semaphores, of streams whose
// owning process no longer runs (an emulator that was killed leaves them behind).
// Files of running emulators, and files of any other kind, stay.
StaleStreamsRemoved removeStaleStreams (const std::string& folder);
}   // namespace fhemu
