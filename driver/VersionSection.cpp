/*
 * Adds a Comm section that creates nine auto-detect flags, for eight COM ports and USB. It sets
 * all of them true on the first live tick, and at start writes the version into the settings file.
 */
#include "driver/VersionSection.h"

#include "driver/Failure.h"
#include "toolkit/IniFiles.h"

#include <iostream>

VersionSection::VersionSection() : DriverSection("Comm") {
    // Ports 1 to 8 fill indices 0 to 7, which leaves index 8 for the USB flag.
    for (int port = 1; port <= 8; ++port)
        itsFlags[port - 1] = Add("AutoDetectCom" + std::to_string(port), "Bool");
    itsFlags[8] = Add("AutoDetectUSB", "Bool");
}

// Records the version beside the saved settings; the rest of the file stays as it is.
void VersionSection::OnStart(const std::string& iniPath) {
    try {
        tk::TMemIniFile ini(iniPath);
        ini.WriteString("Product", "Version", kVersion);
        ini.UpdateFile();
    } catch (const std::exception& e) {
        std::cerr << "QUILBEX_Driver: cannot write the version: " << DescribeFailure(e) << '\n';
    }
}

void VersionSection::LiveTick(uint32_t /*nowMs*/) {
    if (itsFlagsWritten)
        return;
    // Set before the writes, so every later tick returns at once.
    itsFlagsWritten = true;
    for (TShareVarBase* flag : itsFlags)
        flag->SetValueBool(true);
}
