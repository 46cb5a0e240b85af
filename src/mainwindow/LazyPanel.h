#pragma once

// A panel of a window that is built when it is first used rather than with the window: a panel hidden at
// the start then costs the start nothing. Its controls stay members of the window under their own names
// (LazyPanel::Control), and every use of one, a read as much as a write, builds the panel first; so no path
// of the window, nor a test that clicks a control, can find a control missing, whatever it does first.
#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>

class LazyPanel
{
public:
    explicit LazyPanel(std::function<void()> build)
        : m_build(std::move(build))
    { }
    LazyPanel(const LazyPanel &) = delete;
    LazyPanel &operator=(const LazyPanel &) = delete;

    // Builds the panel unless it is built or being built: its builder reaches the controls it has made.
    void build()
    {
        if (m_state != State::NotBuilt)
            return;
        m_state = State::Building;
        m_build();
        m_state = State::Built;
    }
    bool isBuilt() const { return m_state == State::Built; }

    // A control of the panel (a pointer to a widget or to an array of options), or an array of such
    // pointers: used like the pointer or array itself. Only the panel's builder sets it. It cannot be
    // copied, so that no copy taken before the panel is built can hold a control that is not there.
    template<typename T> class Control
    {
    public:
        explicit Control(LazyPanel &panel)
            : m_panel(&panel)
        { }
        Control(const Control &) = delete;
        Control &operator=(const Control &) = delete;
        Control &operator=(T control)
        {
            m_control = std::move(control);
            return *this;
        }

        T &get() const
        {
            m_panel->build();
            return m_control;
        }
        operator T &() const { return get(); }
        T operator->() const requires std::is_pointer_v<T> { return get(); }
        auto &operator*() const requires std::is_pointer_v<T> { return *get(); }
        template<typename Index> decltype(auto) operator[](Index i) const requires(!std::is_pointer_v<T>)
        {
            return get()[i];
        }
        template<typename... Index>
        decltype(auto) operator()(Index... i) const requires(!std::is_pointer_v<T>)
        {
            return get()(i...);
        }
        auto begin() const requires(!std::is_pointer_v<T>) { return std::begin(get()); }
        auto end() const requires(!std::is_pointer_v<T>) { return std::end(get()); }

    private:
        LazyPanel *m_panel;
        mutable T m_control {};
    };

private:
    enum class State { NotBuilt, Building, Built };
    std::function<void()> m_build;
    State m_state = State::NotBuilt;
};
