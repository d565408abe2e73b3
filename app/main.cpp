// The penwick executable: the whole program lives in the app library.
#include "app/shell.h"

int main() {
    return Penwick_Main();
}
