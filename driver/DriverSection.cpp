/*
 * Keeps one section's variables in a TShareVarPoly that the section owns, and hands their creation
 * to it. Add fills in the section's own name and forwards to AddIn, which passes the details on to
 * AddItem. Find and AdoptStoreValues walk that same list by index.
 */
#include "driver/DriverSection.h"

#include "store/ShareVarPoly.h"

// The poly is built before any derived constructor body runs, so Add and AddIn work from there.
DriverSection::DriverSection(std::string secName)
    : itsSecName(std::move(secName)), itsShareVarPoly(std::make_unique<TShareVarPoly>(nullptr)) {}

DriverSection::~DriverSection() = default;

TShareVarBase* DriverSection::Find(const std::string& secName, const std::string& varName) const {
    for (int i = 0; i < itsShareVarPoly->GetCount(); ++i) {
        TShareVarBase* var = itsShareVarPoly->GetVar(i);
        // Null entries are skipped. A match needs both the section and the name, since AddIn can
        // file variables under other sections.
        if (var != nullptr && var->GetSecName() == secName && var->GetVarName() == varName)
            return var;
    }
    return nullptr;
}

void DriverSection::AdoptStoreValues() {
    for (int i = 0; i < itsShareVarPoly->GetCount(); ++i) {
        TShareVarBase* var = itsShareVarPoly->GetVar(i);
        // The type is read once per variable and picks one getter for all of its elements. The
        // getter's result is discarded: each call is made only for its read from the store.
        const std::string type = var->GetVarType();
        for (int e = 0; e < var->GetVarCount(); ++e) {
            if (type == "Boo")
                var->GetValueBoolA(e);
            else if (type == "Int")
                var->GetValueIntA(e);
            else if (type == "Flo")
                var->GetValueFloatA(e);
            else
                var->GetValueDoubleA(e);
        }
    }
}

TShareVarBase* DriverSection::Add(const std::string& varName, const std::string& type, int count,
                                  bool saveable, tk::TNotifyEvent onChange) {
    return AddIn(itsSecName, varName, type, count, saveable, std::move(onChange));
}

TShareVarBase* DriverSection::AddIn(const std::string& secName, const std::string& varName,
                                    const std::string& type, int count, bool saveable,
                                    tk::TNotifyEvent onChange) {
    // The empty braces pass a default-constructed argument between the change handler and the
    // saveable flag.
    return itsShareVarPoly->AddItem(secName, varName, type, count, std::move(onChange), {},
                                    saveable);
}
