// Test helper: a program run with a machine-wide settings folder of the test's own.
//
//     machine_wide_folder_runner <folder> <program> [<argument> ...]
//
// Runs the program in a mount namespace of its own in which <folder> stands in
// place of the system folder that holds the machine-wide settings (the parent of
// AppDataPaths::commonAppDataRoot()); nothing outside the namespace sees it. The
// program replaces this process, so that a signal sent to it reaches the program.
// Exits 125 and says why on its output when the namespace cannot be made (that
// needs the right to mount: root), and 127 when the program cannot be run.
#include "platform/AppDataPaths.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace
{
constexpr int cannotMount = 125;

int refused (const std::string& what)
{
    std::cout << "no machine-wide folder of the test's own: " << what << ": " << std::strerror (errno) << std::endl;
    return cannotMount;
}
}   // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: machine_wide_folder_runner <folder> <program> [<argument> ...]" << std::endl;
        return 2;
    }

    const auto system = AppDataPaths::commonAppDataRoot().getParentDirectory().getFullPathName().toStdString();
    if (::unshare (CLONE_NEWNS) != 0)
        return refused ("a mount namespace of its own");
    // What is mounted here is not passed on to the system's namespace.
    if (::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return refused ("making the mounts private");
    if (::mount (argv[1], system.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return refused ("binding " + std::string (argv[1]) + " on " + system);

    ::execv (argv[2], argv + 2);
    std::cerr << "cannot run " << argv[2] << ": " << std::strerror (errno) << std::endl;
    return 127;
}
