/*
 * Creates the engine's shared folder when it is missing and returns its path; an empty path or a
 * failed mkdir becomes a Boost.Interprocess exception carrying the errno value.
 */
#include "engine/SharedDirectory.h"

#include "platform/AppDataPaths.h"

#include <boost/interprocess/exceptions.hpp>

#include <cerrno>
#include <sys/stat.h>

std::string getSharedDirectory()
{
    const auto path = AppDataPaths::engineSharedFolder().getFullPathName().toStdString();
    if (path.empty())
        throw boost::interprocess::interprocess_exception (boost::interprocess::error_info (ENOENT));

    if (::mkdir (path.c_str(), 01777) == 0)
    {
        ::chmod (path.c_str(), 01777);   // mkdir applies the umask
        return path;
    }
    // A folder that is already there keeps its mode.
    if (errno == EEXIST)
        return path;
    throw boost::interprocess::interprocess_exception (boost::interprocess::error_info (errno));
}
