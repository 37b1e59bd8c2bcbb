// SPDX-License-Identifier: Apache-2.0
// The string table: ids 0 to 15, of which 1 to 4 hold text.
#include "resources/resource_ids.h"
#include "resources/resources_internal.h"

// Makes sixteen empty entries, then fills in texts by id.
std::vector<pm::StringResource> StringTable() {
    std::vector<pm::StringResource> strings;
    // Pushing in order from 0 makes index equal id, so strings[IDS_TITLE] is the entry with id 4.
    for (USHORT id = 0; id <= 15; ++id) strings.push_back({id, ""});
    strings[IDS_WINDOWCREATIONFAILED].text = "Window creation failed!";
    strings[IDS_WINDOWPOSITIONINGFAILED].text = "Window positioning failed!";
    strings[IDS_DRIVEERROR].text = "An error occured while selecting drive, returning to previous drive.";
    strings[IDS_TITLE].text = "Vantrel 0.11";
    return strings;
}
