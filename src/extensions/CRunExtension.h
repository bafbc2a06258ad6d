#pragma once
// The base of every extension's run object: the part of an extension object that the extension
// itself implements. The frame runtime and the event engine call it through its host
// (CExtension), which owns it. Each operation's base behaviour is the one an extension without
// its own gets.

#include <string>

class CExtension;
class CRun;
class CFile;
class CRenderer;
class CMask;
class CTexture;
class CFontInfo;
class CValue;
class CActExtension;
class CCndExtension;
struct CCreateObjectInfo;
struct CRect;

class CRunExtension {
  public:
    // handleRunObject answer bits.
    static constexpr int REFLAG_DISPLAY = 1;
    static constexpr int REFLAG_ONESHOT = 2;

    CRunExtension() = default;
    CRunExtension(const CRunExtension&) = delete;
    CRunExtension& operator=(const CRunExtension&) = delete;
    virtual ~CRunExtension() = default;

    // The first call after creation: keeps the host and its run header.
    virtual void initialize(CExtension* host);
    // Number of the extension's own conditions (event-list slots after the common ones).
    virtual int getNumberOfConditions() { return 0; }
    // Reads the creation data (no reader when the definition has none); the answer is not used.
    virtual bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) {
        return false;
    }
    virtual void runtimeIsReady() {}
    // Once per game step: bit 0 redisplays the object, bit 1 stops the calls until reHandle.
    virtual int handleRunObject() { return REFLAG_ONESHOT; }
    virtual void displayRunObject(CRenderer* renderer) {}
    virtual void destroyRunObject(bool fast) {}
    virtual void pauseRunObject() {}
    virtual void continueRunObject() {}
    virtual void getZoneInfos() {}
    // The extension's own routines, numbered from 0.
    virtual bool condition(int number, CCndExtension& cnd) { return false; }
    virtual void action(int number, CActExtension& act) {}
    // A value the run object owns or a temporary value of the run; null gives integer 0.
    virtual CValue* expression(int number) { return nullptr; }
    virtual CMask* getRunObjectCollisionMask(int flags) { return nullptr; }
    virtual CTexture* getRunObjectSurface() { return nullptr; }
    virtual CFontInfo* getRunObjectFont() { return nullptr; }
    virtual void setRunObjectFont(CFontInfo* font, const CRect* rect) {}
    virtual int getRunObjectTextColor() { return 0; }
    virtual void setRunObjectTextColor(int colour) {}
    // The object-info name.
    virtual std::string description() const;

    CExtension* ho = nullptr;  // the host, not owned
    CRun* rh = nullptr;        // the host's run header, not owned
};
