// A host that loads the libraries only once it runs, as a plug-in would be: each must load with dlopen (the
// few bytes of thread-local state the libraries keep in static TLS come from the C library's reserve).
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::puts("usage: late_loader LIBRARY...");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (!dlopen(argv[i], RTLD_NOW | RTLD_LOCAL)) {
            std::printf("cannot load %s: %s\n", argv[i], dlerror());
            return 1;
        }
    }
    std::printf("loaded %d libraries late\n", argc - 1);
    return 0;
}
