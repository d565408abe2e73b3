// The penwick executable: the whole program lives in the app library.
#include "app/shell.h"

int main(int argc, char **argv)
{
    return Penwick_Main(argc, argv);
}
