// Knowledge of specific endings, chosen by the material table from the
// material signature. An evaluation function replaces the whole
// evaluation and returns a score for the side to move; a scaling
// function returns the stronger side's endgame scale factor in 1/64
// units (0 = draw, 64 = unchanged, up to 128 enlarges) or ScaleUnset for
// no opinion.
//
// Every object is a constant global, one per strong side (KmmKm has one
// instance); material entries point at them and never own them.
#pragma once

#include "core/position.h"

// The first piece of a kind in c's piece list (the only one in these
// endings).
inline Square first_piece(const Position &pos, Color c, PieceType t) {
    return pos.piece_list[c][t][0];
}

// A K+P vs K position in the frame the KPK table is indexed in: the strong
// side's pawn as a White pawn on files a-d, both kings mirrored alike.
struct KpkFrame {
    Square strong_king, pawn, weak_king;
    Color side_to_move;
};
KpkFrame kpk_frame(const Position &pos, Color strong_side);

class EndgameEvaluationFunction {
public:
    explicit EndgameEvaluationFunction(Color strong)
        : strong_side(strong), weak_side(opposite(strong)) {}
    virtual ~EndgameEvaluationFunction() = default;
    virtual Value value_of(const Position &pos) const = 0;

    Color strong_side, weak_side;
};

class ScalingFunction {
public:
    explicit ScalingFunction(Color strong) : strong_side(strong), weak_side(opposite(strong)) {}
    virtual ~ScalingFunction() = default;
    virtual int factor_of(const Position &pos) const = 0;

    Color strong_side, weak_side;
};

class KXKEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value value_of(const Position &pos) const override;
};

class KBNKEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value value_of(const Position &pos) const override;
};

class KPKEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value value_of(const Position &pos) const override;
};

class KRKPEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value value_of(const Position &pos) const override;
};

class KRKBEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value value_of(const Position &pos) const override;
};

class KRKNEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value value_of(const Position &pos) const override;
};

class KQKREvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value value_of(const Position &pos) const override;
};

class KBBKNEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value value_of(const Position &pos) const override;
};

class KmmKmEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value value_of(const Position &pos) const override;
};

class KBPKScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    int factor_of(const Position &pos) const override;
};

class KQKRPScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    int factor_of(const Position &pos) const override;
};

class KRPKRScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    int factor_of(const Position &pos) const override;
};

class KRPPKRPScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    int factor_of(const Position &pos) const override;
};

class KPsKScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    int factor_of(const Position &pos) const override;
};

class KBPKBScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    int factor_of(const Position &pos) const override;
};

class KBPKNScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    int factor_of(const Position &pos) const override;
};

class KNPKScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    int factor_of(const Position &pos) const override;
};

class KPKPScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    int factor_of(const Position &pos) const override;
};

// Indexed by the strong side.
extern const KXKEvaluationFunction EvaluateKXK[2];
extern const KBNKEvaluationFunction EvaluateKBNK[2];
extern const KPKEvaluationFunction EvaluateKPK[2];
extern const KRKPEvaluationFunction EvaluateKRKP[2];
extern const KRKBEvaluationFunction EvaluateKRKB[2];
extern const KRKNEvaluationFunction EvaluateKRKN[2];
extern const KQKREvaluationFunction EvaluateKQKR[2];
extern const KBBKNEvaluationFunction EvaluateKBBKN[2];
extern const KmmKmEvaluationFunction EvaluateKmmKm;

extern const KBPKScalingFunction ScaleKBPK[2];
extern const KQKRPScalingFunction ScaleKQKRP[2];
extern const KRPKRScalingFunction ScaleKRPKR[2];
extern const KRPPKRPScalingFunction ScaleKRPPKRP[2];
extern const KPsKScalingFunction ScaleKPsK[2];
extern const KBPKBScalingFunction ScaleKBPKB[2];
extern const KBPKNScalingFunction ScaleKBPKN[2];
extern const KNPKScalingFunction ScaleKNPK[2];
extern const KPKPScalingFunction ScaleKPKP[2];
