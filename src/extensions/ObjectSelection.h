#pragma once
// Selection of objects for extensions whose conditions pick other objects: over the event
// engine's selection chains of the object infos. Object-info numbers are indexes into the run's
// object-info list; a negative number is a qualifier, its index number & 0x7FFF.

#include <cstdint>

class CRunApp;
class CRun;
class CEventProgram;
class CObject;
class CObjInfo;

class ObjectSelection {
  public:
    using FilterFunction = bool (*)(void* context, CObject* object);

    explicit ObjectSelection(CRun* run);

    void selectAll(int16_t oiList);
    void selectNone(int16_t oiList);
    void selectOneObject(CObject* object);
    void selectObjects(int16_t oiList, CObject* const* objects, int count);
    bool filterObjects(void* context, int16_t oiList, bool negate, FilterFunction filter);
    bool filterNonQualifierObjects(void* context, int16_t oiList, bool negate,
                                   FilterFunction filter);
    bool filterQualifierObjects(void* context, int16_t qualifier, bool negate,
                                FilterFunction filter);
    int getNumberOfSelected(int16_t oiList);
    bool objectIsOfType(const CObject* object, int16_t oiList);

    CRunApp* rhPtr;               // not owned
    CRun* run;                    // not owned
    CEventProgram* eventProgram;  // not owned

  private:
    CObjInfo* list(int16_t oiList) const;
    // The run's event program as it is now (the frame may have been given one after this was
    // made).
    CEventProgram* events();
    // The object infos of a qualifier: calls visit with each index until it answers false.
    template <class Visit>
    void forEachOfQualifier(int16_t qualifier, Visit visit);
};
