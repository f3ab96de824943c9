// A shared library without the plug-in factory.

extern "C" __attribute__((visibility("default"))) int notAPlugin()
{
    return 1;
}
