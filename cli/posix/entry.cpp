/*
 * Hands the process's arguments to Main and exits with what it returns.
 */
#include "cli/main.h"

int main(int argc, char** argv) { return vornak::cli::Main(argc, argv); }
