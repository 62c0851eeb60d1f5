// CObject: the common base of the class library's objects. It carries only a
// virtual destructor, so objects of derived classes can be owned and deleted
// through a CObject pointer (CObArray, CMapStringToOb).
#pragma once

class CObject {
public:
    virtual ~CObject() = default;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
