// pulvek-host: runs tests of the acquisition and analysis library from the command line.

#include <iostream>
#include <stdexcept>

#include "host.h"

int main(int argc, char** argv) {
    pulvek_host::Options opt;
    try {
        opt = pulvek_host::parseOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        // An empty message comes from --help, which prints only the usage and exits 0. Any other
        // parse error is printed before the usage and exits 2.
        if (*e.what()) std::cerr << "pulvek-host: " << e.what() << "\n";
        std::cerr << pulvek_host::usage();
        return *e.what() ? 2 : 0;
    }
    // --rr takes precedence over --window. Errors thrown during either run, such as an unplug time
    // on a real device, exit 2.
    try {
        if (!opt.rrFile.empty()) return pulvek_host::runRrMode(opt, std::cout, std::cerr);
        if (opt.window) return pulvek_host::runWindow(opt, argc, argv);
        return pulvek_host::runConsole(opt, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "pulvek-host: " << e.what() << "\n";
        return 2;
    }
}
