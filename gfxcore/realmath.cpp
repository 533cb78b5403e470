// Sine, cosine and arc tangent with the same bits on every machine: each is built
// from double +, -, *, / alone, which are exactly rounded wherever the programs run.
#include "gfxcore/realmath.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Any wider evaluation of double expressions would change the error-free steps below.
static_assert(FLT_EVAL_METHOD == 0, "doubles must be evaluated as doubles");

namespace {

// A value hi + lo with |lo| at most half an ulp of hi: about 106 bits.
struct Wide {
  double hi;
  double lo;
};

// |a|.
double magnitude(double a) { return a < 0 ? -a : a; }

// The sum and the exact rounding error of a + b.
Wide twoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// As twoSum, for |a| >= |b| (or a == 0).
Wide quickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a as two halves of 26 bits each, whose products with another such half are exact.
Wide split(double a) {
  const double t = 134217729.0 * a;  // 2^27 + 1
  const double hi = t - (t - a);
  return {hi, a - hi};
}

// The product and the exact rounding error of a * b (no fused multiply-add).
Wide twoProduct(double a, double b) {
  const double p = a * b;
  const Wide x = split(a);
  const Wide y = split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

Wide add(Wide a, Wide b) {
  Wide s = twoSum(a.hi, b.hi);
  const Wide t = twoSum(a.lo, b.lo);
  s = quickTwoSum(s.hi, s.lo + t.hi);
  return quickTwoSum(s.hi, s.lo + t.lo);
}

Wide negate(Wide a) { return {-a.hi, -a.lo}; }

Wide multiply(Wide a, Wide b) {
  const Wide p = twoProduct(a.hi, b.hi);
  return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Wide divide(Wide a, Wide b) {
  const double q1 = a.hi / b.hi;
  Wide r = add(a, negate(multiply(b, {q1, 0})));
  const double q2 = r.hi / b.hi;
  r = add(r, negate(multiply(b, {q2, 0})));
  const double q3 = r.hi / b.hi;
  return add(quickTwoSum(q1, q2), {q3, 0});
}

// c[0] + z (c[1] + z (c[2] + ...)).
template <size_t N>
Wide polynomial(const Wide (&c)[N], Wide z) {
  Wide sum = c[N - 1];
  for (size_t n = N - 1; n-- > 0;) sum = add(multiply(sum, z), c[n]);
  return sum;
}

constexpr Wide kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
// Below pi / 4: no reduction needed.
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;

// (-1)^n / (2n + 1)!: sin r = r (c0 + c1 r^2 + ...). Within pi / 4 the first term
// left out is below 2^-111 of the sum.
constexpr Wide kSineTerms[] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149},
};
// (-1)^n / (2n)!: cos r = c0 + c1 r^2 + ...
constexpr Wide kCosineTerms[] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {-0x1.0000000000000p-1, 0x0.0p+0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
};
// (-1)^n / (2n + 1): atan u = u (c0 + c1 u^2 + ...), for |u| <= 1/128.
constexpr Wide kArcTangentTerms[] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {-0x1.5555555555555p-2, -0x1.5555555555555p-56},
    {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {-0x1.2492492492492p-3, -0x1.2492492492492p-57},
    {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {-0x1.745d1745d1746p-4, 0x1.745d1745d1746p-59},
    {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {-0x1.1111111111111p-4, -0x1.1111111111111p-60},
};
// atan(j / 64), j = 0 .. 64.
constexpr Wide kArcTangentAt[] = {
    {0x0.0p+0, 0x0.0p+0},
    {0x1.fff555bbb729bp-7, -0x1.220c39d4dff50p-61},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.7fb818430da2ap-5, -0x1.86ef8f794f105p-63},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.3f59f0e7c559dp-4, 0x1.ac4ce285df847p-58},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.be39ebe6f07c3p-4, 0x1.f7b8f29a05987p-58},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.1e1fafb043727p-3, -0x1.b485914dacf8cp-59},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.5c9811e3ec26ap-3, -0x1.054ab2c010f3dp-58},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.9a6a8e96c8626p-3, 0x1.cf601e7b4348ep-59},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.d77d5df205736p-3, 0x1.c648d1534597ep-57},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.614840309cfe2p-2, -0x1.a725715711f00p-56},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca5040p-56},
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},
    {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},
    {0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a950p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},
    {0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// sin(j / 64) and cos(j / 64), j = 0 .. 51 (past pi / 4 by more than 1/128).
struct SineCosine {
  Wide sine;
  Wide cosine;
};
constexpr SineCosine kSineCosineAt[] = {
    {{0x0.0p+0, 0x0.0p+0}, {0x1.0000000000000p+0, 0x0.0p+0}},
    {{0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0776p-63}, {0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55}},
    {{0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60},
     {0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55}},
    {{0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59},
     {0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56}},
    {{0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59}, {0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55}},
    {{0x1.3facb12d1755bp-4, -0x1.921915299468bp-58},
     {0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57}},
    {{0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60}, {0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55}},
    {{0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58}, {0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57}},
    {{0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59}, {0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55}},
    {{0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57},
     {0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58}},
    {{0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57}, {0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55}},
    {{0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57},
     {0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55}},
    {{0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59}, {0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55}},
    {{0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58}, {0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d4p-57}},
    {{0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57}, {0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57}},
    {{0x1.db9e15fb5a5d0p-3, -0x1.32e20d6cc6fc2p-57}, {0x1.f20073086649fp-1, 0x1.b940416c1984bp-56}},
    {{0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57}, {0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55}},
    {{0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b4p-56},
     {0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59}},
    {{0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56}, {0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55}},
    {{0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57}, {0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55}},
    {{0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63}, {0x1.e733ea0193d40p-1, -0x1.6428b3546ce13p-55}},
    {{0x1.4a00c9b0f3d20p-2, 0x1.823ba6bb08eadp-56}, {0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55}},
    {{0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57}, {0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58}},
    {{0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56},
     {0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55}},
    {{0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57}, {0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58}},
    {{0x1.85e7a12826949p-2, 0x1.8a40e9b5face0p-56}, {0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55}},
    {{0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56},
     {0x1.d653f073e4040p-1, -0x1.76236434bec37p-55}},
    {{0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58}, {0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56}},
    {{0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56}, {0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55}},
    {{0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57}, {0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57}},
    {{0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57}, {0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56}},
    {{0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56}, {0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa880p-57}},
    {{0x1.eaee8744b05f0p-2, -0x1.789b43c9b027dp-58},
     {0x1.c1528065b7d50p-1, -0x1.892111312e828p-55}},
    {{0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58}, {0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56}},
    {{0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55}, {0x1.b96eeef58840ep-1, 0x1.45a3cc78fade0p-58}},
    {{0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55}, {0x1.b553a410c104ep-1, 0x1.8ff7947027a15p-58}},
    {{0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55}, {0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56}},
    {{0x1.17c8e5f2eedb0p-1, 0x1.35e57102e2488p-57}, {0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55}},
    {{0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56}, {0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57}},
    {{0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56}, {0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55}},
    {{0x1.2b91dea88421ep-1, -0x1.fa371db216ab0p-55},
     {0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55}},
    {{0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55}, {0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55}},
    {{0x1.386597456282bp-1, -0x1.10fada93b07a8p-56},
     {0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55}},
    {{0x1.3eb25d36cd53ap-1, -0x1.be570e1570fc0p-58},
     {0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56}},
    {{0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55}, {0x1.8bb105a5dc900p-1, 0x1.863e03e9474c1p-55}},
    {{0x1.4b0fc46aab761p-1, 0x1.0da05738cc59cp-61}, {0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56}},
    {{0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55},
     {0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57}},
    {{0x1.571a6966d59b3p-1, 0x1.c843b4d0fb197p-58}, {0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57}},
    {{0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55}, {0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57}},
    {{0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55}, {0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55}},
    {{0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55}, {0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56}},
    {{0x1.6e2b77c40bde1p-1, -0x1.0e729857fad53p-56},
     {0x1.65dc1fdeb8cbap-1, -0x1.97c1b47337c77p-58}},
};

// The binary fraction of 2 / pi, 32 bits a word, the most significant first: enough
// words to reduce the largest double.
constexpr uint32_t kTwoOverPi[] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D,
};
constexpr int kTwoOverPiWords = static_cast<int>(sizeof kTwoOverPi / sizeof kTwoOverPi[0]);

// A number of (2 + 8) 32-bit words, the least significant first.
constexpr int kProductWords = 10;
using Product = uint32_t[kProductWords];

// The 32 bits of p from bit low upwards (bits beyond the top are 0).
uint32_t bitsAt(const Product& p, int low) {
  const int word = low / 32;
  const int shift = low % 32;
  uint64_t pair = p[word];
  if (word + 1 < kProductWords) pair |= static_cast<uint64_t>(p[word + 1]) << 32;
  return static_cast<uint32_t>(pair >> shift);
}

// x (at least pi / 4, finite) as q pi / 2 + r with |r| <= pi / 4. The multiple of
// pi / 2 is found exactly: x = m 2^e with m an integer of 53 bits, and m times the
// bits of 2 / pi that matter (those from where the product's whole part passes 4 down
// to 256 bits further) gives x 2 / pi modulo 4 to well over 170 bits after the point.
struct Reduced {
  int quadrant;  // q modulo 4
  Wide r;
};

Reduced reduce(double x) {
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);  // the browser's library has no std::bit_cast
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int e = static_cast<int>((bits >> 52) & 0x7ff) - 1075;
  // Bit i of 2 / pi (weight 2^-i, i from 1) adds a multiple of 4 once e - i >= 2.
  const int firstNeeded = e - 1 > 1 ? e - 1 : 1;
  const int firstWord = (firstNeeded - 1) / 32;
  const int firstBit = 32 * firstWord + 1;  // weight of the window's top bit: 2^-firstBit
  // The window: 8 words of 2 / pi, least significant first.
  uint32_t window[8];
  for (int k = 0; k < 8; ++k) {
    const int at = firstWord + 7 - k;
    window[k] = at < kTwoOverPiWords ? kTwoOverPi[at] : 0;
  }
  const uint32_t mWords[2] = {static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32)};
  Product p{};
  for (int i = 0; i < 2; ++i) {
    uint64_t carry = 0;
    for (int k = 0; k < 8; ++k) {
      const uint64_t t = static_cast<uint64_t>(mWords[i]) * window[k] + p[i + k] + carry;
      p[i + k] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    p[i + 8] = static_cast<uint32_t>(carry);
  }
  // p 2^-fractionBits is x times the window; fractionBits lies between 223 and 309.
  const int fractionBits = firstBit + 256 - 1 - e;
  int quadrant = static_cast<int>(bitsAt(p, fractionBits) & 3);
  // The fraction's top 192 bits, most significant first.
  uint32_t f[6];
  for (int k = 0; k < 6; ++k) f[k] = bitsAt(p, fractionBits - 32 * (k + 1));
  double sign = 1;
  if ((f[0] >> 31) != 0) {
    // At least a half: the next multiple is nearer, and r = -(1 - fraction) pi / 2.
    ++quadrant;
    sign = -1;
    uint64_t carry = 1;
    for (int k = 5; k >= 0; --k) {
      const uint64_t t = static_cast<uint64_t>(static_cast<uint32_t>(~f[k])) + carry;
      f[k] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
  }
  // Each word is exact as a double; summed from the smallest, nothing of the first
  // 106 significant bits is lost however many leading zeros the fraction has.
  Wide fraction{0, 0};
  double scale = 0x1p-192;
  for (int k = 5; k >= 0; --k) {
    fraction = add(fraction, {f[k] * scale, 0});
    scale *= 0x1p32;
  }
  const Wide r = multiply(fraction, kHalfPi);
  return {quadrant & 3, {sign * r.hi, sign * r.lo}};
}

// pi / 2 in four pieces, the first three of 31 bits, so that k times each of them
// is exact for k below 2^22.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a4p-34;
constexpr double kHalfPi3 = 0x1.13198a2cp-65;
constexpr double kHalfPi4 = 0x1.01b839a25204ap-96;
constexpr double kTwoOverPiRounded = 0x1.45f306dc9c883p-1;

// x (positive, finite) as q pi / 2 + r. Below 2^22 the nearest multiple is taken off
// piece by piece (about 146 bits of pi / 2), which gives r to within about 2^-103 of
// itself when |r| is at least 2^-30; a smaller r, and a larger x, take the exact way.
Reduced reduceAny(double ax) {
  if (ax <= kQuarterPi) return {0, {ax, 0}};
  if (ax >= 0x1p22) return reduce(ax);
  const double k = static_cast<double>(static_cast<int32_t>(ax * kTwoOverPiRounded + 0.5));
  Wide r = twoSum(ax, -(k * kHalfPi1));
  r = add(r, {-(k * kHalfPi2), 0});
  r = add(r, {-(k * kHalfPi3), 0});
  r = add(r, negate(twoProduct(k, kHalfPi4)));
  if (magnitude(r.hi) < 0x1p-30) return reduce(ax);
  return {static_cast<int>(static_cast<int32_t>(k) & 3), r};
}

Wide sineNear0(Wide r) { return multiply(r, polynomial(kSineTerms, multiply(r, r))); }
Wide cosineNear0(Wide r) { return polynomial(kCosineTerms, multiply(r, r)); }

double rounded(Wide v) { return v.hi + v.lo; }

bool isNaN(double x) { return x != x; }

// The quick way first: each function below evaluates mostly in plain doubles to
// within 2^-61 of its value, far enough to decide the rounding of all but about one
// value in a few hundred. Those, whose value lies too near a halfway point, go the
// long way (double-double throughout) to about 2^-100.
constexpr double kQuickError = 0x1p-61;

// The value's double when v (hi + lo, |lo| small beside hi) within |hi| kQuickError
// rounds to a single double; else 0 (no function reaches 0 through here).
double decided(Wide v) {
  const Wide n = quickTwoSum(v.hi, v.lo);
  const double bound = magnitude(n.hi) * kQuickError;
  const double up = n.hi + (n.lo + bound);
  const double down = n.hi + (n.lo - bound);
  return up == down ? up : 0;
}

// sin r or cos r for |r| about pi / 4 at most, with c and s the cosine and sine of
// the nearest 64th a to |r|, d = |r| - a: sin r = s cos d + c sin d and
// cos r = c cos d - s sin d, with cos d - 1 and sin d - d (below 2^-15) in doubles.
Wide quickSineOrCosine(Wide r, bool cosineWanted) {
  const bool negative = r.hi < 0;
  if (negative) r = negate(r);
  const int j = static_cast<int>(r.hi * 64 + 0.5);
  const SineCosine& at = kSineCosineAt[j];
  const double dh = r.hi - j / 64.0;  // exact
  const double dl = r.lo;
  const double d = dh + dl;
  const double z = d * d;
  const double cosTail =
      z * (-0.5 +
           z * (0x1.5555555555555p-5 + z * (-0x1.6c16c16c16c17p-10 + z * 0x1.a01a01a01a01ap-16)));
  const double sinTail =
      d * z *
      (-0x1.5555555555555p-3 +
       z * (0x1.1111111111111p-7 + z * (-0x1.a01a01a01a01ap-13 + z * 0x1.71de3a556c734p-19)));
  const Wide s = at.sine, c = at.cosine;
  if (cosineWanted) {
    const Wide p = twoProduct(s.hi, dh);
    const Wide sum = twoSum(c.hi, -p.hi);
    const double lo =
        sum.lo - p.lo + c.lo - s.hi * dl - s.lo * dh + c.hi * cosTail - s.hi * sinTail;
    return {sum.hi, lo};
  }
  const Wide p = twoProduct(c.hi, dh);
  const Wide sum = twoSum(s.hi, p.hi);
  const double lo = sum.lo + p.lo + s.lo + c.hi * dl + c.lo * dh + s.hi * cosTail + c.hi * sinTail;
  return negative ? Wide{-sum.hi, -lo} : Wide{sum.hi, lo};
}

// sin (odd quadrant: cos) of the reduced argument, negated in the upper half turn.
double sineOrCosine(double x, bool cosineOfX) {
  const double ax = magnitude(x);
  const Reduced red = reduceAny(ax);
  const bool cosineOfR = ((red.quadrant & 1) != 0) != cosineOfX;
  const bool negated =
      cosineOfX ? red.quadrant == 1 || red.quadrant == 2 : (red.quadrant >= 2) != (x < 0);
  double v = decided(quickSineOrCosine(red.r, cosineOfR));
  if (v == 0) v = rounded(cosineOfR ? cosineNear0(red.r) : sineNear0(red.r));
  return negated ? -v : v;
}

// atan t for t = th + tl in 0 .. 1 (tl tiny beside th) as atan c + atan u, c the
// nearest 64th and u = (t - c) / (1 + t c), |u| <= 1/128: the quick way, with u in
// two doubles and atan u - u, below 2^-21 u, in doubles.
Wide quickArcTangent(double th, double tl) {
  const int j = static_cast<int>(th * 64 + 0.5);
  const double c = j / 64.0;
  const double nh = th - c;  // exact
  const Wide tc = twoProduct(th, c);
  const Wide dsum = twoSum(1, tc.hi);
  const double dh = dsum.hi;
  const double dl = dsum.lo + tc.lo + tl * c;
  const double uh = nh / dh;
  const Wide q = twoProduct(uh, dh);
  const double ul = (((nh - q.hi) - q.lo) + tl - uh * dl) / dh;
  const double z = uh * uh;
  const double tail =
      uh * z *
      (-0x1.5555555555555p-2 +
       z * (0x1.999999999999ap-3 +
            z * (-0x1.2492492492492p-3 + z * (0x1.c71c71c71c71cp-4 + z * -0x1.745d1745d1746p-4))));
  const Wide a = kArcTangentAt[j];
  const Wide sum = twoSum(a.hi, uh);
  return {sum.hi, sum.lo + a.lo + ul + tail};
}

// The long way: every step in double-double.
Wide arcTangentOf(Wide t) {
  const int j = static_cast<int>(t.hi * 64 + 0.5);
  const double c = j / 64.0;
  const Wide numerator = add(twoSum(t.hi, -c), {t.lo, 0});
  const Wide denominator = add(multiply(t, {c, 0}), {1, 0});
  const Wide u = divide(numerator, denominator);
  return add(kArcTangentAt[j], multiply(u, polynomial(kArcTangentTerms, multiply(u, u))));
}

}  // namespace

double sine(double x) {
  if (isNaN(x) || x - x != 0) return x - x;  // NaN for NaN and both infinities
  // Below 2^-26, x^3 / 6 is under half the gap to the next double: sin x rounds to x
  // (-0 included).
  if (magnitude(x) < 0x1p-26) return x;
  return sineOrCosine(x, false);
}

double cosine(double x) {
  if (isNaN(x) || x - x != 0) return x - x;
  // Below 2^-27, x^2 / 2 is under half the gap below 1.
  if (magnitude(x) < 0x1p-27) return 1;
  return sineOrCosine(x, true);
}

double arcTangent(double x) {
  if (isNaN(x)) return x + x;
  const double ax = magnitude(x);
  // Below 2^-27, x^3 / 3 is under half the gap to the next double: atan x rounds to x.
  if (ax < 0x1p-27) return x;
  // Above 2^60 (and at infinity) pi / 2 - atan x is under 2^-60: the double nearest
  // pi / 2.
  if (ax > 0x1p60) return x < 0 ? -kHalfPi.hi : kHalfPi.hi;
  // Beyond 1, atan x = pi / 2 - atan(1 / x), with 1 / x in two doubles.
  const bool beyondOne = ax > 1;
  Wide t{ax, 0};
  if (beyondOne) {
    const double th = 1 / ax;
    const Wide p = twoProduct(th, ax);
    t = {th, ((1 - p.hi) - p.lo) / ax};
  }
  Wide quick = quickArcTangent(t.hi, t.lo);
  if (beyondOne) {
    const Wide sum = twoSum(kHalfPi.hi, -quick.hi);
    quick = {sum.hi, sum.lo + kHalfPi.lo - quick.lo};
  }
  double v = decided(quick);
  if (v == 0) {
    Wide exact = arcTangentOf(beyondOne ? divide({1, 0}, {ax, 0}) : t);
    if (beyondOne) exact = add(kHalfPi, negate(exact));
    v = rounded(exact);
  }
  return x < 0 ? -v : v;
}
