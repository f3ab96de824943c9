// The entry of the log view plug-in library.
#include "plugins/logsight/Logsight.h"

extern "C" __attribute__((visibility("default"))) VEK::Plugin* createVEKplugin() { return new logsight::Logsight; }
