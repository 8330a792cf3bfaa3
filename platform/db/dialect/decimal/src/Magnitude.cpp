#include "Magnitude.h"

#include <stdexcept>

namespace decimal::detail {
namespace {

constexpr std::uint32_t kPow10[kLimbDigits + 1] = {1,      10,      100,      1000,      10000,
                                                   100000, 1000000, 10000000, 100000000, 1000000000};

int digitsOf(std::uint32_t v)
{
    int n = 1;
    while (n < kLimbDigits && v >= kPow10[n])
        ++n;
    return n;
}

[[noreturn]] void tooWide()
{
    // The arithmetic sizes every operand before it builds it: reaching this is
    // a fault of this library, never of the figures.
    throw std::length_error("decimal: working number wider than its capacity");
}

} // namespace

Magnitude Magnitude::fromU64(std::uint64_t v)
{
    Magnitude m;
    while (v != 0) {
        m.limbs_[static_cast<std::size_t>(m.size_++)] = static_cast<std::uint32_t>(v % kLimbBase);
        v /= kLimbBase;
    }
    return m;
}

Magnitude Magnitude::fromU128(UInt128 v)
{
    if (v <= UINT64_MAX)
        return fromU64(static_cast<std::uint64_t>(v));
    Magnitude m;
    while (v != 0) {
        m.limbs_[static_cast<std::size_t>(m.size_++)] = static_cast<std::uint32_t>(v % kLimbBase);
        v /= kLimbBase;
    }
    return m;
}

Magnitude Magnitude::fromDigits(const char* digits, int count)
{
    if (count > kCapacity * kLimbDigits)
        tooWide();
    Magnitude m;
    for (int end = count; end > 0; end -= kLimbDigits) {
        const int start = end > kLimbDigits ? end - kLimbDigits : 0;
        std::uint32_t limb = 0;
        for (int i = start; i < end; ++i)
            limb = limb * 10 + static_cast<std::uint32_t>(digits[i] - '0');
        m.limbs_[static_cast<std::size_t>(m.size_++)] = limb;
    }
    m.trim();
    return m;
}

void Magnitude::setLimbs(const std::uint32_t* limbs, int count)
{
    if (count > kCapacity)
        tooWide();
    limbs_ = {};
    for (int i = 0; i < count; ++i)
        limbs_[static_cast<std::size_t>(i)] = limbs[i];
    size_ = count;
    trim();
}

int Magnitude::digitCount() const
{
    return size_ == 0 ? 0 : (size_ - 1) * kLimbDigits + digitsOf(limbs_[static_cast<std::size_t>(size_ - 1)]);
}

bool Magnitude::toU64(std::uint64_t& out) const
{
    UInt128 v = 0;
    if (!toU128(v) || v > UINT64_MAX)
        return false;
    out = static_cast<std::uint64_t>(v);
    return true;
}

bool Magnitude::toU128(UInt128& out) const
{
    constexpr UInt128 kLimit = static_cast<UInt128>(1) << 127;
    if (size_ > 5)
        return false;
    UInt128 v = 0;
    for (int i = size_ - 1; i >= 0; --i) {
        if (v > (kLimit - 1 - limbs_[static_cast<std::size_t>(i)]) / kLimbBase)
            return false;
        v = v * kLimbBase + limbs_[static_cast<std::size_t>(i)];
    }
    out = v;
    return true;
}

std::string Magnitude::toDigits() const
{
    if (size_ == 0)
        return "0";
    std::string s = std::to_string(limbs_[static_cast<std::size_t>(size_ - 1)]);
    for (int i = size_ - 2; i >= 0; --i) {
        const std::string limb = std::to_string(limbs_[static_cast<std::size_t>(i)]);
        s.append(static_cast<std::size_t>(kLimbDigits) - limb.size(), '0');
        s += limb;
    }
    return s;
}

void Magnitude::shiftUp(int k)
{
    if (size_ == 0 || k <= 0)
        return;
    if (digitCount() + k > kCapacity * kLimbDigits)
        tooWide();
    if (k % kLimbDigits != 0)
        multiplySmall(kPow10[k % kLimbDigits]);
    const int whole = k / kLimbDigits;
    if (whole == 0)
        return;
    if (size_ + whole > kCapacity)
        tooWide();
    for (int i = size_ - 1; i >= 0; --i)
        limbs_[static_cast<std::size_t>(i + whole)] = limbs_[static_cast<std::size_t>(i)];
    for (int i = 0; i < whole; ++i)
        limbs_[static_cast<std::size_t>(i)] = 0;
    size_ += whole;
}

int Magnitude::shiftDown(int k)
{
    if (size_ == 0 || k <= 0)
        return 0;
    if (k > digitCount()) {
        *this = Magnitude();
        return 0;
    }
    const int below = k - 1;
    const int highestDropped = static_cast<int>(
        limbs_[static_cast<std::size_t>(below / kLimbDigits)] / kPow10[below % kLimbDigits] % 10);
    const int whole = k / kLimbDigits;
    if (whole > 0) {
        for (int i = 0; i + whole < size_; ++i)
            limbs_[static_cast<std::size_t>(i)] = limbs_[static_cast<std::size_t>(i + whole)];
        for (int i = size_ - whole; i < size_; ++i)
            limbs_[static_cast<std::size_t>(i)] = 0;
        size_ -= whole;
    }
    if (k % kLimbDigits != 0)
        divideSmall(kPow10[k % kLimbDigits]);
    trim();
    return highestDropped;
}

int Magnitude::stripTrailingZeros()
{
    if (size_ == 0)
        return 0;
    int zeros = 0;
    while (limbs_[static_cast<std::size_t>(zeros / kLimbDigits)] == 0)
        zeros += kLimbDigits;
    const std::uint32_t low = limbs_[static_cast<std::size_t>(zeros / kLimbDigits)];
    int inLimb = 0;
    while (low % kPow10[inLimb + 1] == 0)
        ++inLimb;
    zeros += inLimb;
    if (zeros > 0)
        shiftDown(zeros);
    return zeros;
}

void Magnitude::increment()
{
    for (int i = 0; i < size_; ++i) {
        if (++limbs_[static_cast<std::size_t>(i)] < kLimbBase)
            return;
        limbs_[static_cast<std::size_t>(i)] = 0;
    }
    if (size_ >= kCapacity)
        tooWide();
    limbs_[static_cast<std::size_t>(size_++)] = 1;
}

Magnitude& Magnitude::operator+=(const Magnitude& other)
{
    const int n = size_ > other.size_ ? size_ : other.size_;
    std::uint32_t carry = 0;
    for (int i = 0; i < n; ++i) {
        std::uint32_t s = limbs_[static_cast<std::size_t>(i)] + other.limbs_[static_cast<std::size_t>(i)] + carry;
        carry = s >= kLimbBase ? 1 : 0;
        limbs_[static_cast<std::size_t>(i)] = carry ? s - kLimbBase : s;
    }
    size_ = n;
    if (carry) {
        if (size_ >= kCapacity)
            tooWide();
        limbs_[static_cast<std::size_t>(size_++)] = 1;
    }
    return *this;
}

Magnitude& Magnitude::operator-=(const Magnitude& other)
{
    std::int64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
        std::int64_t d = static_cast<std::int64_t>(limbs_[static_cast<std::size_t>(i)])
                         - static_cast<std::int64_t>(i < other.size_ ? other.limbs_[static_cast<std::size_t>(i)] : 0) - borrow;
        borrow = d < 0 ? 1 : 0;
        limbs_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(d < 0 ? d + kLimbBase : d);
    }
    trim();
    return *this;
}

Magnitude Magnitude::product(const Magnitude& a, const Magnitude& b)
{
    Magnitude r;
    if (a.size_ == 0 || b.size_ == 0)
        return r;
    if (a.size_ + b.size_ > kCapacity)
        tooWide();
    for (int i = 0; i < a.size_; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < b.size_; ++j) {
            const std::uint64_t t = static_cast<std::uint64_t>(a.limbs_[static_cast<std::size_t>(i)])
                                        * b.limbs_[static_cast<std::size_t>(j)]
                                    + r.limbs_[static_cast<std::size_t>(i + j)] + carry;
            r.limbs_[static_cast<std::size_t>(i + j)] = static_cast<std::uint32_t>(t % kLimbBase);
            carry = t / kLimbBase;
        }
        r.limbs_[static_cast<std::size_t>(i + b.size_)] = static_cast<std::uint32_t>(carry);
    }
    r.size_ = a.size_ + b.size_;
    r.trim();
    return r;
}

// Long division in base 10^9 (Knuth, The Art of Computer Programming, vol. 2,
// 4.3.1, algorithm D): one quotient limb per step, estimated from the top two
// limbs of the running remainder and the divisor's top limb, after scaling
// both so that the divisor's top limb is at least half the base.
Magnitude Magnitude::quotient(const Magnitude& a, const Magnitude& b, bool& exact)
{
    if (b.size_ == 0)
        throw std::domain_error("decimal: division by zero");
    if (compare(a, b) < 0) {
        exact = a.isZero();
        return Magnitude();
    }
    if (b.size_ == 1) {
        Magnitude q = a;
        exact = q.divideSmall(b.limbs_[0]) == 0;
        return q;
    }
    const int n = b.size_;
    const int m = a.size_ - n;
    const std::uint32_t scale = kLimbBase / (b.limbs_[static_cast<std::size_t>(n - 1)] + 1);
    Magnitude u = a;
    Magnitude v = b;
    u.limbs_[static_cast<std::size_t>(u.size_)] = 0;
    if (scale > 1) {
        u.multiplySmall(scale);
        v.multiplySmall(scale);
    }
    auto U = [&u](int i) -> std::uint32_t& { return u.limbs_[static_cast<std::size_t>(i)]; };
    auto V = [&v](int i) { return static_cast<std::uint64_t>(v.limbs_[static_cast<std::size_t>(i)]); };

    Magnitude q;
    for (int j = m; j >= 0; --j) {
        const std::uint64_t top = static_cast<std::uint64_t>(U(j + n)) * kLimbBase + U(j + n - 1);
        std::uint64_t qhat = top / V(n - 1);
        std::uint64_t rhat = top % V(n - 1);
        while (qhat >= kLimbBase || qhat * V(n - 2) > rhat * kLimbBase + U(j + n - 2)) {
            --qhat;
            rhat += V(n - 1);
            if (rhat >= kLimbBase)
                break;
        }
        std::uint64_t carry = 0;
        std::int64_t borrow = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t p = qhat * V(i) + carry;
            carry = p / kLimbBase;
            std::int64_t d = static_cast<std::int64_t>(U(i + j)) - static_cast<std::int64_t>(p % kLimbBase) - borrow;
            borrow = d < 0 ? 1 : 0;
            U(i + j) = static_cast<std::uint32_t>(d < 0 ? d + kLimbBase : d);
        }
        const std::int64_t d = static_cast<std::int64_t>(U(j + n)) - static_cast<std::int64_t>(carry) - borrow;
        if (d < 0) {
            // The estimate was one too large: add the divisor back.
            --qhat;
            std::uint32_t back = 0;
            for (int i = 0; i < n; ++i) {
                std::uint32_t s = U(i + j) + static_cast<std::uint32_t>(V(i)) + back;
                back = s >= kLimbBase ? 1 : 0;
                U(i + j) = back ? s - kLimbBase : s;
            }
            U(j + n) = static_cast<std::uint32_t>(d + back);  // 0: the borrow and the carry cancel
        } else {
            U(j + n) = static_cast<std::uint32_t>(d);
        }
        q.limbs_[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(qhat);
    }
    q.size_ = m + 1;
    q.trim();
    exact = true;
    for (int i = 0; i < n; ++i)
        if (U(i) != 0)
            exact = false;
    return q;
}

int compare(const Magnitude& a, const Magnitude& b)
{
    if (a.size_ != b.size_)
        return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
        const std::uint32_t x = a.limbs_[static_cast<std::size_t>(i)];
        const std::uint32_t y = b.limbs_[static_cast<std::size_t>(i)];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

void Magnitude::trim()
{
    while (size_ > 0 && limbs_[static_cast<std::size_t>(size_ - 1)] == 0)
        --size_;
}

std::uint32_t Magnitude::divideSmall(std::uint32_t divisor)
{
    std::uint64_t rem = 0;
    for (int i = size_ - 1; i >= 0; --i) {
        const std::uint64_t cur = rem * kLimbBase + limbs_[static_cast<std::size_t>(i)];
        limbs_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(cur / divisor);
        rem = cur % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(rem);
}

void Magnitude::multiplySmall(std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
        const std::uint64_t t = static_cast<std::uint64_t>(limbs_[static_cast<std::size_t>(i)]) * factor + carry;
        limbs_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(t % kLimbBase);
        carry = t / kLimbBase;
    }
    if (carry != 0) {
        // The division's scaling may use the spare limb.
        if (size_ > kCapacity)
            tooWide();
        limbs_[static_cast<std::size_t>(size_++)] = static_cast<std::uint32_t>(carry);
    }
}

} // namespace decimal::detail
