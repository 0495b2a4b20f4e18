// Placeholder until the plug-in bridge lands.
#include "expand/plugin_bridge.h"

const char* pluginCall(const char*, const char*) { return ""; }
void replacePluginExpressions(char*, const char*) {}
void releasePlugin() {}
