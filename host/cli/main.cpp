// est024: the support tool of the stand-in suite database.
#include "Command.h"

#include "files/InterruptCleanup.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Ctrl+C or kill while a file is written leaves no temporary file behind.
    files::removeTemporaryFilesOnInterrupt();
    est024::cli::Arguments args(argv + 1, argv + argc);
    const int status = est024::cli::run(args, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "est024: cannot write the output\n";
        return est024::cli::kExitFailure;
    }
    return status;
}
