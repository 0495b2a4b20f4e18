// "$!" expressions answered by the content plug-in library FOLIO_WDX.wdx.
#ifndef ZELK_EXPAND_PLUGIN_BRIDGE_H_
#define ZELK_EXPAND_PLUGIN_BRIDGE_H_

// Evaluates one expression for path; the result is valid until the next call.
const char* pluginCall(const char* path, const char* expression);

// The "$!" group of the per-entry pass (limit 65535).
void replacePluginExpressions(char* text, const char* path);

// Frees the library when it was loaded.
void releasePlugin();

#endif  // ZELK_EXPAND_PLUGIN_BRIDGE_H_
