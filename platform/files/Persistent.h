// The root of every object that can copy itself from another with Assign.
#pragma once

class TPersistent {
public:
    virtual ~TPersistent() = default;

    // Copies Source into this object. The default asks Source to copy itself
    // into this (AssignTo); a null source fails with the copy error.
    virtual void Assign(const TPersistent* Source);

    virtual const char* ClassName() const { return "TPersistent"; }

protected:
    TPersistent() = default;
    TPersistent(const TPersistent&) = default;
    TPersistent& operator=(const TPersistent&) = default;

    // Copies this object into Dest; the default fails with the copy error.
    virtual void AssignTo(TPersistent* Dest) const;

    // Raises "Cannot assign a <source> to a <this>"; "nil" names a null source.
    [[noreturn]] void AssignError(const TPersistent* Source) const;
};
