// Printed reports: the accounts, the expense codes and the registers of the
// accounts shown, in full or only the entries not yet cleared (not yet paid),
// written line by line to the printer.
//
// The printer is the file "prn" in the directory the program was started
// in.  The environment variable PENWICK_PRINTER names another file or
// device instead (a relative name taken from the start directory too) or,
// when it begins with "|", a command run through the shell that receives
// the report on its standard input.  A printer file is written through
// Save_User_File (menus/savefile.h): never into the data set or the
// backups, whole, and replaced without a question only when it is the
// file this run's last report wrote.  Lines end in CR LF
// and every report ends with one form feed.  The printer receives UTF-8 (the
// PC set's box and accented characters converted), or the PC character set
// as stored when PENWICK_PRINTER_CP437 is set (to anything but "0").  With
// the reports sent to the screen, a report is shown in a scrollable window.
#ifndef PENWICK_MENUS_REPORTS_H
#define PENWICK_MENUS_REPORTS_H

#include <cstdint>
#include <cstdio>
#include <string>

struct Running_T;  // menus/menu.h

// The printer device used when PENWICK_PRINTER is not set.
extern const char PRINTER_DEVICE[];  // "prn"
// Name of the environment variable that chooses another printer.
extern const char PRINTER_ENV[];  // "PENWICK_PRINTER"
// Name of the environment variable that keeps the PC character set.
extern const char PRINTER_CP437_ENV[];  // "PENWICK_PRINTER_CP437"

// An open printer: the stream and what it was opened on.
struct Printer_T {
    FILE *Stream;
    int IsPipe;        // 1 for a command, 0 for a file or device
    const char *Name;  // the device or command as configured
};

// Opens the printer command; 0 when it cannot be started (Stream is then
// null), and 0 for a printer file, which is not opened here but written
// whole through Save_User_File.
int Open_Printer(Printer_T *Printer);
// Closes the printer; 0 when anything written to it was lost (a write
// error, or a command that did not end successfully).
int Close_Printer(Printer_T *Printer);

// Writes Text to the printer, every line feed as CR LF.
void Prt_Puts(FILE *PrtDevice, const char *Text);

// Prints one section: every record of window WindowNo (1 to 8) through its
// file cursor, or with UCleared 1 only those not marked cleared (paid).
void Prt_Rpt(Running_T &R, int16_t WindowNo, FILE *PrtDevice, uint8_t UCleared);
// Prints the item in slot 0 of the window's buffer in the window's layout.
void Print_Line_Item(Running_T &R, int16_t WindowNo, FILE *PrtDevice);

// The whole text of the report of a Reports item (tags 40 to 47), in the
// PC character set with CR LF line ends and the final form feed.
std::string Report_Text(Running_T &R, int Tag);
// The text as the printer receives it (UTF-8 unless PENWICK_PRINTER_CP437).
std::string Printer_Text(const std::string &Cp437);
// Shows report text in a window over the screen: Up, Down, PgUp, PgDn, Home
// and End scroll, Esc closes it.
void View_Report(const char *Title, const std::string &Text);

#endif
