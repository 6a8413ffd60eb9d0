// The program's entry point: everything happens in the library's RunCodePlinket.
#include "app/EntryPoint.h"

int main(int argc, char **argv)
{
    return RunCodePlinket(argc, argv);
}
