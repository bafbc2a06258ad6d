#pragma once
// The base of every extension's run object: the part of an extension object that the extension
// itself implements. The frame runtime and the event engine call it through its host.

class CRunExtension {
  public:
    CRunExtension() = default;
    CRunExtension(const CRunExtension&) = delete;
    CRunExtension& operator=(const CRunExtension&) = delete;
    virtual ~CRunExtension() = default;

    // Number of the extension's own conditions (event-list slots after the common ones).
    virtual int getNumberOfConditions() { return 0; }
};
