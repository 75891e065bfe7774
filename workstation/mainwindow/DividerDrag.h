#pragma once

// Dragging the divider of the left panel, in twips: during the drag the panel
// never becomes 100 twips or narrower; on release it keeps at least 1 twip.
class DividerDrag
{
public:
    void press(int x)
    {
        m_dragging = true;
        m_lastX = x;
    }
    // The panel width after a move to x.
    int move(int x, int panelWidth)
    {
        if (!m_dragging)
            return panelWidth;
        if (panelWidth + (x - m_lastX) > 100)
            panelWidth += x - m_lastX;
        m_lastX = x;
        return panelWidth;
    }
    int release(int x, int panelWidth)
    {
        if (!m_dragging)
            return panelWidth;
        m_dragging = false;
        panelWidth += x - m_lastX;
        return panelWidth < 1 ? 1 : panelWidth;
    }
    bool dragging() const { return m_dragging; }

private:
    bool m_dragging = false;
    int m_lastX = 0;
};
