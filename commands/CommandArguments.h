// Reading key=value items out of command arguments.
#pragma once

// The integer after the first "key=" in the argument (case-sensitive, first occurrence of
// the key only), clamped to the int range; the default when the argument is nullptr, the
// key is missing, or its first occurrence is not followed by "=".
int GetIntArg(char const *argument, char const *key, int defaultValue);

// True when the key's first occurrence is followed by "=" and the rest of the argument
// is "true" (any letter case). A boolean item is therefore read only as the last item.
bool GetBoolArg(char const *argument, char const *key);
