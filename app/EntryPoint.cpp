#include "app/EntryPoint.h"

int RunCodePlinket(int, char **)
{
    return 0;
}
