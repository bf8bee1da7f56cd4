/*
 * Wraps both kinds of callable into one stored function, so that runJob has a single path.
 */
#include "engine/Job.h"

Job::Job (const std::string& name, Function f) : juce::ThreadPoolJob (juce::String (name))
{
    // An empty callable must stay empty: wrapped, it would pass runJob's test and throw when
    // called.
    if (f)
        function = [fn = std::move (f)] (juce::ThreadPoolJob*) { fn(); };
}

Job::Job (const std::string& name, JobFunction f) : juce::ThreadPoolJob (juce::String (name)), function (std::move (f))
{
}

Job::~Job()
{
    function = nullptr;
}

juce::ThreadPoolJob::JobStatus Job::runJob()
{
    if (shouldExit())
        return jobHasFinished;
    if (function)
        function (this);
    return jobHasFinished;
}
