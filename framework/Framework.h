// The programs' own small window framework over Win32 (cross build only): App,
// Dialog with message maps, File/FileFinder, device contexts and fonts, message
// boxes, profile strings and the shell dialogs. One include for a program.
#pragma once

#include "framework/App.h"
#include "framework/Dialog.h"
#include "framework/File.h"
#include "framework/Gdi.h"
#include "framework/Shell.h"
