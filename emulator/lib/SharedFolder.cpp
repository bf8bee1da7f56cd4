/*
 * Chooses and creates the folder for shared audio streams, names the streams and clears away those
 * whose process has ended. makeStreamName writes the owner's process id into the name and
 * streamOwner reads it back, so removeStaleStreams can judge a stream by its name alone; the two
 * must keep to the same format. The cleaning covers files in the given folder and named semaphores
 * listed in semaphoreFolder.
 */
#include "SharedFolder.h"

#include <juce_core/juce_core.h>

#include <boost/interprocess/sync/named_semaphore.hpp>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fhemu
{
namespace
{
    constexpr const char streamPrefix[] = "FhEmuAudio_";
    constexpr const char semaphorePrefix[] = "sem.";

    bool isWritableFolder (const std::string& path)
    {
        struct stat info
        {
        };
        return ::stat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode) && ::access (path.c_str(), W_OK | X_OK) == 0;
    }

    // Signal 0 delivers nothing and just tests for the process. A process id that has been reused
    // counts as running, so its old streams stay.
    bool processRuns (pid_t pid)
    {
        // EPERM: it runs under another user.
        return ::kill (pid, 0) == 0 || errno != ESRCH;
    }

    bool startsWith (const std::string& text, const char* prefix)
    {
        return text.rfind (prefix, 0) == 0;
    }

    template <typename Visit>
    void forEachEntry (const std::string& folder, Visit visit)
    {
        auto* dir = ::opendir (folder.c_str());
        if (dir == nullptr)
            return;
        while (auto* entry = ::readdir (dir))
            visit (std::string (entry->d_name));
        ::closedir (dir);
    }
}   // namespace

std::string sharedFolder (const std::string& memoryRoot)
{
    std::string folder;
    if (const char* chosen = std::getenv (sharedFolderVariable); chosen != nullptr && chosen[0] == '/')
        folder = chosen;
    else if (isWritableFolder (memoryRoot))
        folder = memoryRoot + "/" + sharedFolderName;
    else
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile (sharedFolderName)
                     .getFullPathName()
                     .toStdString();

    // The mode is set on a folder made here, while one that exists keeps its own. Any mkdir
    // failure other than EEXIST gives an empty string.
    if (::mkdir (folder.c_str(), 01777) == 0)
        ::chmod (folder.c_str(), 01777);   // mkdir applies the umask
    else if (errno != EEXIST)
        return {};
    return folder;
}

std::string makeStreamName (pid_t owner, int counter, unsigned long long uid)
{
    char name[96];
    std::snprintf (name, sizeof (name), "%s%d_%d_%llx", streamPrefix, static_cast<int> (owner), counter, uid);
    return name;
}

pid_t streamOwner (const std::string& name)
{
    if (! startsWith (name, streamPrefix))
        return 0;
    const char* digits = name.c_str() + sizeof (streamPrefix) - 1;
    char* end = nullptr;
    const long pid = std::strtol (digits, &end, 10);
    // The digits must end at an underscore: FhEmuAudio_4321_0_1f gives 4321, while FhEmuAudio_4321
    // gives 0, which isStale takes as no owner and leaves alone.
    return end != digits && *end == '_' && pid > 0 ? static_cast<pid_t> (pid) : 0;
}

StaleStreamsRemoved removeStaleStreams (const std::string& folder)
{
    StaleStreamsRemoved removed;
    const auto isStale = [] (const std::string& name) {
        const auto owner = streamOwner (name);
        return owner > 0 && ! processRuns (owner);
    };

    forEachEntry (folder, [&] (const std::string& name) {
        if (isStale (name) && std::remove ((folder + "/" + name).c_str()) == 0)
            ++removed.files;
    });
    // A semaphore outlives its file when the file was removed by hand or the folder changed.
    forEachEntry (semaphoreFolder, [&] (const std::string& entry) {
        if (! startsWith (entry, semaphorePrefix))
            return;
        // The remove call takes the name without the prefix, so sem.FhEmuAudio_4321_0_1f loses
        // four characters; sizeof also counts the terminating null, hence the minus one.
        const auto name = entry.substr (sizeof (semaphorePrefix) - 1);
        if (isStale (name) && boost::interprocess::named_semaphore::remove (name.c_str()))
            ++removed.semaphores;
    });
    return removed;
}
}   // namespace fhemu
