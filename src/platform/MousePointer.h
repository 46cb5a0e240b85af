#pragma once

// The program-wide mouse pointer as the original keeps it: one current shape, mapped onto Qt's
// override cursor. Setting the default arrow clears every override.
enum class MousePointerShape : int { Default = 0, Arrow = 1, Hourglass = 11 };

MousePointerShape mousePointer();
void setMousePointer(MousePointerShape shape);

// Sets a shape and restores the one before it when released.
class MousePointerGuard
{
public:
    explicit MousePointerGuard(MousePointerShape shape);
    ~MousePointerGuard();
    MousePointerGuard(const MousePointerGuard &) = delete;
    MousePointerGuard &operator=(const MousePointerGuard &) = delete;

private:
    MousePointerShape m_previous;
};
