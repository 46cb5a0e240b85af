/*
 * Swaps the mouse pointer for the life of an object: the first SetMaus stores the current shape,
 * and the destructor puts it back.
 */
#include "foundation/clsMausZeiger.h"

#include "platform/Conversions.h"
#include "platform/MousePointer.h"

clsMausZeiger::~clsMausZeiger()
{
    Class_Terminate();
}

void clsMausZeiger::SetMaus(const std::int32_t &Zeiger)
{
    const std::int16_t shape = CInt(Zeiger);
    if (!m_remembered)
        m_remembered = static_cast<std::int16_t>(mousePointer());
    setMousePointer(static_cast<MousePointerShape>(shape));
}

void clsMausZeiger::Class_Terminate()
{
    if (m_remembered)
        setMousePointer(static_cast<MousePointerShape>(*m_remembered));
}
