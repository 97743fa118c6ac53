// The program's entry point: the framework starts the application object.
#include "framework/win_app.h"

int main(int argc, char** argv) { return fw::RunApplication(argc, argv); }
