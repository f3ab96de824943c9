// A shared library without any plug-in entry point, whose constructor
// leaves a mark: it creates the file that KALVORA_TEST_CONSTRUCTOR_MARK
// names, so a test sees whether the library was ever loaded.

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void leaveMark()
{
    if (const char* mark = std::getenv("KALVORA_TEST_CONSTRUCTOR_MARK"))
        if (std::FILE* file = std::fopen(mark, "a")) {
            std::fputs("loaded\n", file);
            std::fclose(file);
        }
}

} // namespace

extern "C" __attribute__((visibility("default"))) int notAPlugin()
{
    return 1;
}
