// The program's entry: the standalone application, started as ProgramEntry says.
#include "standalone/ProgramEntry.h"
#include "standalone/StandaloneFilterApp.h"

int main (int argc, char** argv)
{
    return corvanel::runProgram (argc, argv,
                                 []() -> juce::JUCEApplicationBase* { return new corvanel::StandaloneFilterApp(); });
}
