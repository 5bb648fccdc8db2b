/*
==============================================================================
SOLDIER / PLAYER
==============================================================================
*/
$cd id1/models/soldier3
$origin 0 -6 24
$base base
$skin skin

$frame stand1 stand2 stand3 stand4 stand5 stand6 stand7 stand8

void() army_fire;
void()	army_stand1	=[	$stand1,	army_stand2	] {ai_stand();};
void()	army_stand2	=[	$stand2,	army_stand3	] {ai_stand();};

float(float v) rint = #36;
entity() spawn = #14;
.float health;
vector VEC_ORIGIN = '0 0 0';

void(entity targ, entity inflictor, entity attacker, float damage) T_Damage =
{
	local	vector	dir;
	if (targ.takedamage == DAMAGE_NO)
		return;
	dir = targ.origin - (inflictor.absmin + inflictor.absmax) * 0.5;
	dir = normalize(dir);
	targ.velocity = targ.velocity + dir*damage*8;
	sprint (attacker, "you hit\n");
	self.frame = $stand1 + 1;
};
