// Fields in the forms both dialects write them.

.float armor, armortype;
.vector spawn_origin;
.void() th_idle;
.void(entity attacker, float damage) th_pain;
.string netname_backup;
.entity owner_link;
.float ammo_slots[4];
float .shield;
.float getter(entity e);
.float(entity e) field_of = { return armor; };

entity(entity start, .string fld, string match) find = #18;

void(entity e, .float fld, float amount) add_to =
{
	e.fld = e.fld + amount;
	e.(fld) += amount;
};

.float(float which) armor_field =
{
	if (which == 1)
		return armortype;
	return armor;
};

void() fields_test =
{
	local .float f = armor_field(1);
	add_to(self, f, 5);
	self.th_pain = self.th_idle ? SUB_Null : SUB_Null;
	self.th_idle();
	self.ammo_slots[2] = 10;
};
