// The printers CUPS knows, and a printer job on one of them; shared by the
// print dialog and the job (print_dialog_linux.cpp, print_job_cups.cpp).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/print_job.h"

namespace qv::platform {

struct PrinterEntry {
    std::string name;     // as the dialog shows it
    std::string queue;    // the print server's queue; empty for a printer reached by address
    std::string instance; // the queue's instance, when it has one
    std::string address;  // ipp://... for a printer reached directly
    bool isDefault = false;
};

// What the dialog asks of the printer for every document.
struct PrintChoices {
    int copies = 1;
    bool collate = true;
    int sides = 0; // 0 one side, 1 both sides flipped on the long edge, 2 on the short edge
};

// The print server's printers, then the one QV_PRINTER_URI names (a printer
// reached by its IPP address, which no print server lists).
std::vector<PrinterEntry> ListPrinters();

// The most copies the printer takes in one job (1 when it can't say), and
// whether it prints on both sides.
void PrinterAbilities(const PrinterEntry& printer, int& maxCopies, bool& twoSided);

// Connects to the printer and readies the first document, named name; null
// with error set when the printer can't be reached or takes no page the
// program can send.
std::unique_ptr<PrintJob> OpenCupsJob(const PrinterEntry& printer, const PrintChoices& choices,
                                      const std::string& name, std::string& error);

} // namespace qv::platform
