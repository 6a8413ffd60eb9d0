/*
 * Converts between document lines and the rows they take on screen. In identity mode a line number
 * is its own row. Otherwise m_counts holds the rows of each line and m_tree their partial sums, so
 * the two must change together. FirstRowOf sums the tree up to a line, LineAt searches it for a
 * row, and NextShown and ShownAtOrBefore combine both to skip lines with no rows.
 */
#include "docview/VisualRows.h"

#include <algorithm>

void VisualRows::Reset(int lineCount)
{
    m_identity = true;
    m_lineCount = std::max(lineCount, 1);
    m_counts.clear();
    m_tree.clear();
}

void VisualRows::Assign(std::vector<int> counts)
{
    m_identity = false;
    m_counts = std::move(counts);
    // An empty list becomes one line of one row: clamping to m_lineCount - 1 elsewhere needs at
    // least one line.
    if (m_counts.empty())
        m_counts.push_back(1);
    m_lineCount = static_cast<int>(m_counts.size());
    size_t const n = m_counts.size();
    m_tree.assign(n + 1, 0);
    // One pass is enough: node i is complete when reached, then adds its sum to the next node that
    // covers it, i plus its lowest set bit. Counts {1, 0, 3} give nodes 1, 1, 3.
    for (size_t i = 1; i <= n; ++i) {
        m_tree[i] += m_counts[i - 1];
        size_t const parent = i + (i & (~i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
    m_highBit = 1;
    while (static_cast<size_t>(m_highBit) * 2 <= n)
        m_highBit *= 2;
}

int VisualRows::RowsOf(int line) const
{
    if (line < 0 || line >= m_lineCount)
        return 0;
    return m_identity ? 1 : m_counts[static_cast<size_t>(line)];
}

long long VisualRows::FirstRowOf(int line) const
{
    if (m_identity)
        return line; // also for a line that came since the last Reset
    line = std::clamp(line, 0, m_lineCount);
    long long sum = 0;
    for (size_t i = static_cast<size_t>(line); i > 0; i -= i & (~i + 1))
        sum += m_tree[i];
    return sum;
}

VisualRows::LineRow VisualRows::LineAt(long long row) const
{
    if (row < 0)
        row = 0;
    if (m_identity)
        return row >= m_lineCount ? LineRow{m_lineCount - 1, 0} : LineRow{static_cast<int>(row), 0};
    // The first line whose rows end after `row`: descend the tree for the longest prefix
    // of lines with at most `row` rows.
    size_t position = 0;
    long long left = row;
    for (size_t step = static_cast<size_t>(m_highBit); step > 0; step /= 2) {
        size_t const next = position + step;
        if (next < m_tree.size() && m_tree[next] <= left) {
            position = next;
            left -= m_tree[next];
        }
    }
    if (position >= m_counts.size()) {
        int const last = ShownAtOrBefore(m_lineCount - 1);
        return LineRow{last, std::max(RowsOf(last) - 1, 0)};
    }
    return LineRow{static_cast<int>(position), static_cast<int>(left)};
}

int VisualRows::NextShown(int line) const
{
    if (m_identity)
        return std::min(line + 1, m_lineCount);
    if (line + 1 >= m_lineCount)
        return m_lineCount;
    long long const after = FirstRowOf(line + 1);
    if (after >= RowCount())
        return m_lineCount;
    return LineAt(after).line;
}

int VisualRows::ShownAtOrBefore(int line) const
{
    line = std::clamp(line, 0, m_lineCount - 1);
    if (m_identity || m_counts[static_cast<size_t>(line)] > 0)
        return line;
    long long const row = FirstRowOf(line);
    // Nothing is shown before this line, so the answer is the first shown line after it, or 0 when
    // every line is hidden.
    if (row == 0)
        return NextShown(-1) < m_lineCount ? NextShown(-1) : 0;
    return LineAt(row - 1).line;
}

void VisualRows::SetRows(int line, int rows)
{
    if (m_identity || line < 0 || line >= m_lineCount)
        return;
    int const change = rows - m_counts[static_cast<size_t>(line)];
    if (change == 0)
        return;
    m_counts[static_cast<size_t>(line)] = rows;
    for (size_t i = static_cast<size_t>(line) + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += change;
}

void VisualRows::LinesChanged(int line, int delta)
{
    if (m_identity) {
        m_lineCount = std::max(m_lineCount + delta, 1);
        return;
    }
    std::vector<int> counts = std::move(m_counts);
    // Line -1 puts the change before the first line. A removal reaching past the end is cut there,
    // and Assign then rebuilds the whole tree, because later lines have moved to other nodes.
    size_t const at = static_cast<size_t>(std::clamp(line + 1, 0, static_cast<int>(counts.size())));
    if (delta > 0)
        counts.insert(counts.begin() + static_cast<long>(at), static_cast<size_t>(delta), 1);
    else if (delta < 0)
        counts.erase(counts.begin() + static_cast<long>(at),
                     counts.begin() + static_cast<long>(std::min(counts.size(), at + static_cast<size_t>(-delta))));
    Assign(std::move(counts));
}
